// SPDX-License-Identifier: MIT
#include "setup/IniFile.h"

#include "base/Error.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <limits>

namespace duofolio {
namespace {

// "[name]" gives name; any other line gives a null string.
QString sectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith('['))
        return {};
    const qsizetype close = t.indexOf(']');
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
}

bool isComment(const QString& line)
{
    return line.trimmed().startsWith(';');
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The value as an integer: optional sign, then decimal digits or "0x" and hexadecimal digits.
bool parseInteger(QString text, int* result)
{
    text = text.trimmed();
    bool negative = false;
    if (text.startsWith('-') || text.startsWith('+')) {
        negative = text.startsWith('-');
        text.remove(0, 1);
    }
    bool ok = false;
    qint64 magnitude = 0;
    if (text.startsWith("0x", Qt::CaseInsensitive)) {
        const QString digits = text.mid(2);
        const quint32 bits = digits.isEmpty() ? 0 : digits.toUInt(&ok, 16);
        if (!ok)
            return false;
        magnitude = qint32(bits); // eight hex digits give the 32-bit pattern
    } else {
        if (text.isEmpty() || !text.front().isDigit())
            return false;
        magnitude = text.toLongLong(&ok, 10);
        if (!ok)
            return false;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return false;
    *result = int(value);
    return true;
}

} // namespace

IniFile::IniFile(const QString& path)
    : mPath(path)
{
}

void IniFile::load()
{
    if (mLoaded)
        return;
    mLoaded = true;
    QFile file(mPath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        mLoadError = file.errorString();
        return;
    }
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);
    if (text.contains(QLatin1String("\r\n")))
        mLineEnd = QStringLiteral("\r\n");
    mLines = text.split('\n');
    for (QString& line : mLines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    if (!mLines.isEmpty() && mLines.last().isEmpty())
        mLines.removeLast(); // the break after the last line
}

qsizetype IniFile::findSection(const QString& section) const
{
    for (qsizetype i = 0; i < mLines.size(); ++i) {
        const QString name = sectionName(mLines[i]);
        if (!name.isNull() && sameName(name, section))
            return i;
    }
    return -1;
}

qsizetype IniFile::findKey(qsizetype sectionLine, const QString& key) const
{
    for (qsizetype i = sectionLine + 1; i < mLines.size(); ++i) {
        const QString& line = mLines[i];
        if (!sectionName(line).isNull())
            break;
        const qsizetype eq = line.indexOf('=');
        if (eq >= 0 && !isComment(line) && sameName(line.left(eq).trimmed(), key))
            return i;
    }
    return -1;
}

qsizetype IniFile::sectionEnd(qsizetype sectionLine) const
{
    qsizetype end = sectionLine + 1;
    for (qsizetype i = sectionLine + 1; i < mLines.size() && sectionName(mLines[i]).isNull(); ++i) {
        if (!mLines[i].trimmed().isEmpty())
            end = i + 1;
    }
    return end;
}

bool IniFile::findValue(const QString& section, const QString& key, QString* value)
{
    load();
    const qsizetype s = findSection(section);
    const qsizetype k = s < 0 ? -1 : findKey(s, key);
    if (k < 0)
        return false;
    const QString& line = mLines[k];
    *value = line.mid(line.indexOf('=') + 1).trimmed();
    return true;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue)
{
    QString text;
    int value = 0;
    if (findValue(section, key, &text) && parseInteger(text, &value))
        return value;
    return defaultValue;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue)
{
    QString text;
    if (!findValue(section, key, &text))
        return defaultValue;
    return text.left(kMaxTextLength);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    load();
    if (!mLoadError.isEmpty())
        fail(mLoadError); // rewriting a file we could not read would lose its other lines
    if (value.contains('\n') || value.contains('\r'))
        fail(QCoreApplication::translate("IniFile", "「%1」の値に改行が含まれています").arg(key));
    const QString entry = key + '=' + value;
    const qsizetype s = findSection(section);
    if (s < 0) {
        mLines << '[' + section + ']' << entry;
    } else {
        const qsizetype k = findKey(s, key);
        if (k >= 0)
            mLines[k] = entry;
        else
            mLines.insert(sectionEnd(s), entry);
    }
    if (!mEditing)
        save();
}

void IniFile::beginEdit()
{
    mEditing = true;
}

void IniFile::commit()
{
    mEditing = false;
    load();
    if (!mLoadError.isEmpty())
        fail(mLoadError);
    save();
}

void IniFile::save()
{
    const QFileInfo info(mPath);
    if (info.exists() && !info.isWritable())
        fail(qt_error_string(EACCES));
    QSaveFile file(mPath);
    // Unbuffered, so the count write() returns is what reached the disk.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(file.errorString());
    QString text;
    for (const QString& line : std::as_const(mLines))
        text += line + mLineEnd;
    const QByteArray bytes = text.toUtf8();
    // A full disk may take part of the text and refuse the rest, and the device does not always
    // count that as an error: the count decides, and the copy is dropped.
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        const int cause = errno ? errno : ENOSPC;
        file.cancelWriting();
        fail(qt_error_string(cause));
    }
    if (!file.commit())
        fail(file.errorString());
}

void IniFile::fail(const QString& cause) const
{
    throw Error(QCoreApplication::translate("IniFile", "設定ファイル「%1」に書き込めませんでした。\r\n%2")
                    .arg(mPath, cause));
}

} // namespace duofolio
