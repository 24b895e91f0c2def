// SPDX-License-Identifier: MIT
#include "setup/StartupRules.h"

#include "catalogue/ArchiveSignature.h"
#include "setup/ViewerState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace duofolio {
namespace {

qsizetype lastSeparator(const QString& path)
{
    return std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
}

} // namespace

bool StartupRules::hasExtension(const QString& path)
{
    return path.lastIndexOf('.') > lastSeparator(path);
}

bool StartupRules::namesFolder(const QString& path)
{
    const QStringView lastPart = QStringView(path).mid(lastSeparator(path) + 1);
    return lastPart.isEmpty() || lastPart == u"." || lastPart == u".." || !hasExtension(path);
}

QString StartupRules::lowerExtension(const QString& path)
{
    return hasExtension(path) ? path.mid(path.lastIndexOf('.')).toLower() : QString();
}

QString StartupRules::folderOf(const QString& path)
{
    const qsizetype sep = lastSeparator(path);
    if (sep == 0)
        return path.left(1);
    return sep < 0 ? QString() : path.left(sep);
}

QString StartupRules::makeAbsolute(const QString& path, const QString& currentDir)
{
    return QDir::cleanPath(QDir(currentDir).absoluteFilePath(path));
}

StartupRules::InfoRequest StartupRules::infoRequest(const QStringList& arguments, const QString& currentDir)
{
    if (arguments.size() != 1)
        return InfoRequest::None;
    const QString& argument = arguments.first();
    InfoRequest request = InfoRequest::None;
    if (argument == QLatin1String("--help"))
        request = InfoRequest::Help;
    else if (argument == QLatin1String("--version"))
        request = InfoRequest::Version;
    else
        return InfoRequest::None;
    const QFileInfo named(QDir(currentDir).filePath(argument));
    return named.exists() || named.isSymLink() ? InfoRequest::None : request;
}

bool StartupRules::isZipArchiveName(const QString& path)
{
    return zipArchiveExts.contains(lowerExtension(path));
}

bool StartupRules::isPackedArchiveName(const QString& path)
{
    return packedArchiveExts.contains(lowerExtension(path));
}

int StartupRules::fileKindOf(const QString& path)
{
    // The bytes decide: a ZIP named .cbr is read as a ZIP, a 7z named .cbz is unpacked. Only a
    // file named as an archive is searched past its start (a self-extracting archive), and
    // there the name breaks a tie between a ZIP's end record and a RAR or 7z signature. A
    // picture's name stands: it opens with its folder.
    if (isImage(path))
        return kFileAndFolder;
    const bool zipName = isZipArchiveName(path);
    const bool archiveName = zipName || isPackedArchiveName(path);
    using Kind = ArchiveSignature::Kind;
    const ArchiveSignature sig = ArchiveSignature::ofFile(
        QFile::encodeName(path).toStdString(), archiveName, zipName ? Kind::Zip : Kind::None);
    if (sig.kind == Kind::Zip)
        return kZipArchive;
    if (sig.isArchive())
        return kPackedArchive;
    if (zipName)
        return kZipArchive;
    return archiveName ? kPackedArchive : kFileAndFolder;
}

bool StartupRules::isImage(const QString& path)
{
    return gazoExts.contains(lowerExtension(path));
}

StartupRules::Decision StartupRules::decide(const QStringList& arguments, const QString& currentDir,
    int filOrZip, const QString& FZFilMei, bool openOnStart)
{
    Decision d { Decision::Nothing, filOrZip, FZFilMei, openOnStart, {} };
    if (arguments.size() == 1) {
        d.openOnStart = false;
        d.FZFilMei = makeAbsolute(arguments.first(), currentDir);
        if (namesFolder(arguments.first()) || !hasExtension(d.FZFilMei)) {
            d.action = Decision::OpenFolder;
            return d;
        }
        const int kind = fileKindOf(d.FZFilMei);
        if (kind != kFileAndFolder) {
            d.filOrZip = kind;
            d.openOnStart = true;
        } else if (isImage(d.FZFilMei)) {
            d.filOrZip = kFileAndFolder;
            d.openOnStart = true;
        } else {
            d.notice = notAnImageMessage(d.FZFilMei);
        }
        if (d.openOnStart)
            d.action = Decision::OpenFile;
    } else if (arguments.isEmpty() && openOnStart) {
        if (filOrZip == kFolder) {
            d.action = Decision::OpenFolder;
        } else {
            d.filOrZip = fileKindOf(FZFilMei);
            d.action = Decision::OpenFile;
        }
    }
    return d;
}

QString StartupRules::notAnImageMessage(const QString& path)
{
    return QCoreApplication::translate("StartupRules",
        "%1\r\nを開こうとしていますが、画像ファイルではないので\r\n何も開かずにDuofolioを起動します")
        .arg(path);
}

StartupRules::Remembered StartupRules::remembered(int filOrZip, const QString& path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    if (filOrZip == kFolder)
        return info.isDir() ? Remembered { true, {} } : Remembered { false, missingFolderMessage(path) };
    return info.isFile() ? Remembered { true, {} } : Remembered { false, missingFileMessage(path) };
}

QString StartupRules::missingFolderMessage(const QString& path)
{
    return QCoreApplication::translate("StartupRules",
        "フォルダ「%1」\r\nが見当たりません。フォルダが削除されたか、名前変更されたみたいです\r\n"
        "よってDuofolio.exeを単独で起動します。")
        .arg(path);
}

QString StartupRules::missingFileMessage(const QString& path)
{
    return QCoreApplication::translate("StartupRules",
        "画像ファイル「%1」\r\nが見当たりません。フォルダが削除されたか、名前変更されたみたいです\r\n"
        "よってDuofolio.exeを単独で起動します。")
        .arg(path);
}

} // namespace duofolio
