// SPDX-License-Identifier: MIT
#include "catalogue/HelperReport.h"

#include "catalogue/DiskSpaceGuard.h"
#include "catalogue/UnpackProtocol.h"
#include "catalogue/ZipCatalogue.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace duofolio {

namespace {

using unpack::Record;

QString systemMessage(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

quint64 u64At(const char* p)
{
    quint64 v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | quint64(static_cast<unsigned char>(p[i]));
    return v;
}

// Past this many pages a listing is no book: the helper is taken to be broken.
constexpr size_t kMaxPages = 1000000;
// Detail texts are cut to this many characters.
constexpr int kMaxDetail = 1024;

} // namespace

HelperReport::HelperReport(Mode mode, const QString& folder, int folderFd, quint64 maxEntry)
    : mMode(mode)
    , mFolder(folder)
    , mFolderFd(folderFd)
    , mMaxEntry(maxEntry)
{
}

QString HelperReport::keptPath(const QString& folder, int index, const QString& entryName)
{
    return folder + u'/' + QStringLiteral("%1").arg(index, 6, 10, QLatin1Char('0'))
        + ZipCatalogue::extensionOf(entryName);
}

void HelperReport::invalid(const QString& why)
{
    if (mState == State::Running || mState == State::Done || mState == State::Failed)
        mInvalid = why;
    mState = State::Invalid;
}

HelperReport::State HelperReport::feed(const char* data, size_t size)
{
    if (size > 0)
        mReceived = true;
    if (mState == State::Invalid)
        return mState;
    if (mState != State::Running) {
        if (size > 0)
            invalid(QStringLiteral("bytes after the end"));
        return mState;
    }
    mPending.append(data, size);
    size_t at = 0;
    while (mState == State::Running && mPending.size() - at >= 5) {
        const auto* head = reinterpret_cast<const unsigned char*>(mPending.data() + at);
        const quint32 length = quint32(head[1]) | quint32(head[2]) << 8 | quint32(head[3]) << 16 | quint32(head[4]) << 24;
        if (length > unpack::kMaxPayload) {
            invalid(QStringLiteral("record too long"));
            break;
        }
        if (mPending.size() - at - 5 < length)
            break;
        record(head[0], mPending.data() + at + 5, length);
        at += 5 + length;
    }
    if (mState == State::Running)
        mPending.erase(0, at);
    else if (mState != State::Invalid && at < mPending.size())
        invalid(QStringLiteral("bytes after the end"));
    return mState;
}

HelperReport::State HelperReport::end()
{
    if (mState == State::Running && (mReceived || !mPending.empty()))
        invalid(QStringLiteral("the report stopped short"));
    return mState;
}

void HelperReport::record(uint8_t type, const char* p, size_t size)
{
    switch (Record(type)) {
    case Record::Listed:
    case Record::Kept: {
        const bool listed = Record(type) == Record::Listed;
        if (listed != (mMode == Mode::List) || size < 8)
            return invalid(QStringLiteral("unexpected page record"));
        const quint64 stated = u64At(p);
        const QString name = QString::fromUtf8(p + 8, qsizetype(size - 8));
        if (!ZipCatalogue::isImageName(name))
            return invalid(QStringLiteral("not a picture name"));
        if (mPages.size() >= kMaxPages)
            return invalid(QStringLiteral("too many pages"));
        const quint64 unknown = ~quint64(0);
        if (!listed && stated > mMaxEntry)
            return invalid(QStringLiteral("page over the cap"));
        const int index = int(mPages.size());
        UnpackedPage page { name, keptPath(mFolder, index, name),
            stated == unknown ? 0 : qint64(std::min<quint64>(stated, quint64(INT64_MAX))) };
        if (!listed && mFolderFd >= 0) {
            // The file must be there, a regular file of the size told, never a link.
            struct stat st;
            const QByteArray leaf = QFile::encodeName(page.file.mid(mFolder.size() + 1));
            if (::fstatat(mFolderFd, leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
                || quint64(st.st_size) != stated)
                return invalid(QStringLiteral("kept page missing: ") + page.file);
        }
        mPages.push_back(std::move(page));
        return;
    }
    case Record::Progress:
        if (size != 8)
            return invalid(QStringLiteral("bad progress record"));
        mBytesRead = std::max(mBytesRead, qint64(std::min<quint64>(u64At(p), quint64(INT64_MAX))));
        return;
    case Record::Failed: {
        if (size < 19)
            return invalid(QStringLiteral("bad failure record"));
        const auto cause = static_cast<unsigned char>(p[0]);
        const size_t nameSize = size_t(static_cast<unsigned char>(p[17])) | size_t(static_cast<unsigned char>(p[18])) << 8;
        if (cause < 1 || cause > uint8_t(unpack::Cause::kLast) || nameSize > size - 19)
            return invalid(QStringLiteral("bad failure record"));
        mFailure.cause = cause;
        mFailure.a = u64At(p + 1);
        mFailure.b = u64At(p + 9);
        mFailure.name = QString::fromUtf8(p + 19, qsizetype(nameSize));
        mFailure.detail = QString::fromUtf8(p + 19 + nameSize, qsizetype(size - 19 - nameSize)).left(kMaxDetail);
        mState = State::Failed;
        return;
    }
    case Record::Done:
        if (size != 1 || static_cast<unsigned char>(p[0]) > uint8_t(unpack::Reader::SevenZip))
            return invalid(QStringLiteral("bad end record"));
        mReader = static_cast<unsigned char>(p[0]);
        mState = State::Done;
        return;
    }
    invalid(QStringLiteral("unknown record"));
}

QString HelperReport::messageOf(const HelperFailure& f, const QString& archive)
{
    using unpack::Cause;
    const auto entryFailure = [&](const QString& cause) {
        return QCoreApplication::translate("ArchiveUnpacker", "項目を展開できません: %1 (%2)\r\n%3")
            .arg(f.name, cause, archive);
    };
    const QString detail
        = f.detail.isEmpty() ? QCoreApplication::translate("ArchiveUnpacker", "不明なエラー") : f.detail;
    switch (Cause(f.cause)) {
    case Cause::CannotOpen:
        return QCoreApplication::translate("ArchiveUnpacker", "アーカイブを開けません: %1 (%2)")
            .arg(archive, detail);
    case Cause::DamagedHeader:
        return QCoreApplication::translate(
            "ArchiveUnpacker", "アーカイブを読み込めません: %1 (%2)\r\n直前の項目: %3")
            .arg(archive, detail, f.name);
    case Cause::DamagedEntry:
        return entryFailure(detail);
    case Cause::EncryptedArchive:
        return QCoreApplication::translate("ArchiveUnpacker", "暗号化されたアーカイブは開けません: %1 (%2)")
            .arg(archive, detail);
    case Cause::EncryptedEntry:
        return QCoreApplication::translate("ArchiveUnpacker", "暗号化された項目は開けません: %1\r\n%2")
            .arg(f.name, archive);
    case Cause::TooLarge:
        return QCoreApplication::translate(
            "ArchiveUnpacker", "項目が大きすぎます: %1 (%2 バイト、上限 %3 バイト)\r\n%4")
            .arg(f.name, QString::number(f.a), QString::number(f.b), archive);
    case Cause::Ratio:
        return QCoreApplication::translate("ArchiveUnpacker",
            "項目の圧縮率が画像としてありえません: %1 (アーカイブの %3 バイトから %2 バイト以上)\r\n%4")
            .arg(f.name, QString::number(f.a), QString::number(f.b), archive);
    case Cause::DiskShort:
        return entryFailure(
            QCoreApplication::translate("ArchiveUnpacker",
                "一時フォルダのディスクの空きが足りません (必要な容量: %1 バイト、"
                "空き容量: %2 バイト、残しておく容量: %3 バイト)")
                .arg(QString::number(f.a), QString::number(f.b), QString::number(DiskSpaceGuard::kMargin)));
    case Cause::WriteFailed:
        return entryFailure(systemMessage(int(std::min<quint64>(f.a, INT_MAX))));
    case Cause::OutOfMemory:
        return QCoreApplication::translate(
            "ArchiveUnpacker", "アーカイブを読む処理がメモリの上限を超えました: %1")
            .arg(archive);
    case Cause::TotalTooLarge:
        return QCoreApplication::translate(
            "ArchiveUnpacker", "展開する画像の合計が上限を超えます: %1 (%2 バイト、上限 %3 バイト)\r\n%4")
            .arg(f.name, QString::number(f.a), QString::number(f.b), archive);
    }
    return QCoreApplication::translate(
        "ArchiveUnpacker", "アーカイブを読む処理から不正な応答がありました: %1 (%2)")
        .arg(archive, detail);
}

std::vector<UnpackedPage> HelperReport::takeNewPages()
{
    std::vector<UnpackedPage> out(mPages.begin() + qsizetype(mTaken), mPages.end());
    mTaken = mPages.size();
    return out;
}

} // namespace duofolio
