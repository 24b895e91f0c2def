// SPDX-License-Identifier: MIT
#include "catalogue/ArchiveUnpacker.h"

#include "base/Error.h"
#include "catalogue/DiskSpaceGuard.h"
#include "catalogue/EntryExtractor.h"
#include "catalogue/FileDescriptor.h"
#include "catalogue/ZipCatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace duofolio {

namespace {

constexpr size_t kReadBlock = size_t(1) << 20;
constexpr qint64 kProgressStep = qint64(4) << 20;
// Room asked of the disk at a time while a copy grows past its stated size.
constexpr uint64_t kGrowStep = uint64_t(1) << 20;
const QLatin1String kFolderPrefix("unpack-");
// A copy is written under this name and renamed to its own when whole, so that a reader on
// another thread never sees a part of it. No picture name is this one.
const char kPartName[] = ".partial";

QString systemMessage(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

struct ArchiveFree {
    void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveFree>;

int removeOne(const char* path, const struct stat*, int type, struct FTW*)
{
    if (type == FTW_DP || type == FTW_D)
        ::rmdir(path);
    else
        ::unlink(path);
    return 0;
}

// Removes a folder and everything in it; links inside are removed, never followed.
void removeTree(const QString& folder)
{
    if (folder.isEmpty())
        return;
    ::nftw(QFile::encodeName(folder).constData(), removeOne, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
}

QString entryNameOf(archive_entry* entry)
{
    if (const char* utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char* local = archive_entry_pathname(entry))
        return QFile::decodeName(local);
    return {};
}

// A name the file system can hold: one too long loses the end of its stem, keeping the
// extension the decoders go by. The list still shows the entry's own name.
QString fitFileName(const QString& name)
{
    if (QFile::encodeName(name).size() <= NAME_MAX)
        return name;
    const QString extension = ZipCatalogue::extensionOf(name);
    // Every character takes a byte at least, so no more than NAME_MAX of them can stay.
    QString stem = name.chopped(extension.size()).left(NAME_MAX);
    if (!stem.isEmpty() && stem.back().isHighSurrogate())
        stem.chop(1);
    while (!stem.isEmpty() && QFile::encodeName(stem + extension).size() > NAME_MAX) {
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
    }
    return stem + extension;
}

// The rule of the pass: regular files with picture names. Links (hard links too, which tar
// stores as regular entries naming their target), folders, devices, FIFOs and sockets are
// passed over: never created, never followed.
bool isRegularFile(archive_entry* entry)
{
    return archive_entry_filetype(entry) == AE_IFREG && !archive_entry_hardlink(entry)
        && !archive_entry_symlink(entry);
}

bool isProcessRunning(qint64 pid)
{
    if (pid <= 0 || pid > qint64(INT32_MAX))
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

} // namespace

// The state of one pass, kept apart from the object so that run() reads as the steps it takes.
struct ArchiveUnpacker::Pass {
    Pass(ArchiveUnpacker& unpacker, const std::function<void(const Progress&)>& report)
        : owner(unpacker)
        , progress(report)
    {
    }

    ArchiveUnpacker& owner;
    const std::function<void(const Progress&)>& progress;
    ArchivePtr holder;
    archive* reader = nullptr;
    int folderFd = -1;
    Progress state;
    qint64 reportedAt = 0;
    qint64 lastPlace = 0;
    bool counting = false;

    [[noreturn]] void failArchive(const QString& head) const
    {
        throw Error(QStringLiteral("%1: %2 (%3)").arg(head, owner.mArchivePath, libarchiveMessage()));
    }
    [[noreturn]] void failEntry(const QString& entryName, const QString& cause) const
    {
        throw Error(
            QStringLiteral("項目を展開できません: %1 (%2)\r\n%3").arg(entryName, cause, owner.mArchivePath));
    }
    QString libarchiveMessage() const
    {
        if (const char* message = archive_error_string(reader))
            return QString::fromLocal8Bit(message);
        const int err = archive_errno(reader);
        return err > 0 ? systemMessage(err) : QStringLiteral("不明なエラー");
    }
    void checkCancelled(const QString& entryName = {}) const
    {
        if (!owner.mCancelled.load())
            return;
        if (entryName.isEmpty())
            throw Error(QStringLiteral("アーカイブの展開を取り消しました: %1").arg(owner.mArchivePath));
        throw Error(
            QStringLiteral("項目の展開を取り消しました: %1\r\n%2").arg(entryName, owner.mArchivePath));
    }
    void report(bool pageKept)
    {
        // The reader's place in the file. A 7z archive keeps its directory at the end, which
        // is read first: there the count begins when the reader goes back to the packed data.
        const qint64 at = qint64(archive_filter_bytes(reader, -1));
        if (at < lastPlace)
            counting = true;
        lastPlace = at;
        if (counting || (archive_format(reader) & ARCHIVE_FORMAT_BASE_MASK) != ARCHIVE_FORMAT_7ZIP)
            state.bytesRead = std::max(state.bytesRead, std::min(at, state.archiveSize));
        if (!progress || (!pageKept && state.bytesRead - reportedAt < kProgressStep))
            return;
        reportedAt = state.bytesRead;
        progress(state);
    }

    void open();
    // A header that cannot be read: the archive's failure when it is the first one, else the
    // place it is in, after the entry before it.
    [[noreturn]] void failHeader(bool first, const QString& previous) const;
    void readAll();
    // Reads through an entry that is not kept, so that a long one can still be cancelled.
    // One block of the current entry's data; false at its end. Stops for a cancel and throws
    // for damage, naming the entry.
    struct Block {
        const void* data = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
    };
    bool nextBlock(const QString& entryName, Block& block);
    void pass(const QString& entryName);
    void keep(archive_entry* entry, const QString& entryName);
    void write(const QString& entryName, const QString& path, int out, int64_t statedSize, qint64& written);
};

void ArchiveUnpacker::Pass::open()
{
    holder.reset(archive_read_new());
    reader = holder.get();
    if (!reader)
        throw Error(
            QStringLiteral("アーカイブを開けません: %1 (%2)").arg(owner.mArchivePath, systemMessage(ENOMEM)));
    // Only the formats the names stand for; tar is read as it is (.tar, .cbt), never through a
    // decompressing filter.
    archive_read_support_format_rar(reader);
    archive_read_support_format_rar5(reader);
    archive_read_support_format_7zip(reader);
    archive_read_support_format_tar(reader);
    if (archive_read_open_filename(reader, QFile::encodeName(owner.mArchivePath).constData(), kReadBlock)
        != ARCHIVE_OK)
        failArchive(QStringLiteral("アーカイブを開けません"));
}

void ArchiveUnpacker::Pass::failHeader(bool first, const QString& previous) const
{
    if (archive_read_has_encrypted_entries(reader) > 0 && first)
        throw Error(QStringLiteral("暗号化されたアーカイブは開けません: %1 (%2)")
                        .arg(owner.mArchivePath, libarchiveMessage()));
    if (first)
        failArchive(QStringLiteral("アーカイブを開けません"));
    // A damaged header has no name to give: the entry before it tells where it is.
    throw Error(QStringLiteral("アーカイブを読み込めません: %1 (%2)\r\n直前の項目: %3")
                    .arg(owner.mArchivePath, libarchiveMessage(), previous));
}

void ArchiveUnpacker::Pass::readAll()
{
    bool first = true;
    QString previous;
    for (;;) {
        checkCancelled();
        archive_entry* entry = nullptr;
        const int r = archive_read_next_header(reader, &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN)
            failHeader(first, previous);
        first = false;
        report(false);

        const QString name = entryNameOf(entry);
        previous = name;
        const bool file = isRegularFile(entry);
        if (!file || !ZipCatalogue::isImageName(name)) {
            if (file && !archive_entry_is_encrypted(entry))
                pass(name);
            continue;
        }
        if (archive_entry_is_encrypted(entry))
            throw Error(
                QStringLiteral("暗号化された項目は開けません: %1\r\n%2").arg(name, owner.mArchivePath));
        if (owner.mGate)
            owner.mGate(state.pages, owner.mCancelled);
        keep(entry, name);
        report(true);
    }
}

void ArchiveUnpacker::Pass::pass(const QString& entryName)
{
    // A tar entry is passed over by seeking; a compressed one has to be decompressed anyway.
    if ((archive_format(reader) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_TAR)
        return;
    Block block;
    while (nextBlock(entryName, block))
        report(false);
}

bool ArchiveUnpacker::Pass::nextBlock(const QString& entryName, Block& block)
{
    checkCancelled(entryName);
    const int r = archive_read_data_block(reader, &block.data, &block.size, &block.offset);
    if (r == ARCHIVE_EOF)
        return false;
    if (r != ARCHIVE_OK)
        failEntry(entryName, libarchiveMessage());
    return true;
}

void ArchiveUnpacker::Pass::keep(archive_entry* entry, const QString& entryName)
{
    const int index = state.pages;
    const QString path = owner.copyPathOf(index, entryName);
    if (path.isEmpty()) // only a name of nothing but separators has no part; never a picture name
        failEntry(entryName, systemMessage(EINVAL));
    const QString slot = QStringLiteral("%1").arg(index, 6, 10, QLatin1Char('0'));
    const QByteArray slotName = QFile::encodeName(slot);
    const QByteArray leafName = QFile::encodeName(QFileInfo(path).fileName());

    if (::mkdirat(folderFd, slotName.constData(), 0700) != 0)
        failEntry(entryName, systemMessage(errno) + QStringLiteral(": ") + path);
    Fd slotFd(::openat(folderFd, slotName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (slotFd.get() < 0) {
        const int err = errno;
        ::unlinkat(folderFd, slotName.constData(), AT_REMOVEDIR);
        failEntry(entryName, systemMessage(err) + QStringLiteral(": ") + path);
    }
    Fd out(::openat(slotFd.get(), kPartName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    qint64 written = 0;
    try {
        if (out.get() < 0)
            failEntry(entryName, systemMessage(errno) + QStringLiteral(": ") + path);
        write(entryName, path, out.get(), archive_entry_size_is_set(entry) ? archive_entry_size(entry) : -1,
            written);
        if (::close(out.release()) != 0) {
            const int err = errno;
            failEntry(entryName, systemMessage(err) + QStringLiteral(": ") + path);
        }
        if (::renameat(slotFd.get(), kPartName, slotFd.get(), leafName.constData()) != 0)
            failEntry(entryName, systemMessage(errno) + QStringLiteral(": ") + path);
    } catch (...) {
        ::unlinkat(slotFd.get(), kPartName, 0);
        ::unlinkat(folderFd, slotName.constData(), AT_REMOVEDIR);
        throw;
    }
    {
        const std::lock_guard lock(owner.mLock);
        owner.mPages.push_back(UnpackedPage { entryName, path, written });
        state.pages = int(owner.mPages.size());
    }
    owner.mIdle.notify_all();
}

void ArchiveUnpacker::Pass::write(
    const QString& entryName, const QString& path, int out, int64_t statedSize, qint64& written)
{
    const auto refuseShort = [&](uint64_t bytes) {
        const QString reason = owner.mDisk.shortage(owner.mFolder, bytes);
        if (!reason.isEmpty())
            failEntry(entryName, reason);
    };
    // Room for the stated size is asked before the copy begins; past it, a step at a time.
    uint64_t granted = statedSize > 0 ? uint64_t(statedSize) : 0;
    refuseShort(granted);
    Block block;
    while (nextBlock(entryName, block)) {
        if (block.offset < 0 || uint64_t(block.offset) > uint64_t(INT64_MAX) - block.size)
            failEntry(entryName, systemMessage(EFBIG));
        // A sparse entry's blocks come with their offsets; the holes stay holes.
        const uint64_t end = uint64_t(block.offset) + block.size;
        if (end > granted) {
            const uint64_t more = std::max(end - granted, kGrowStep);
            refuseShort(more);
            granted += more;
        }
        auto* p = static_cast<const char*>(block.data);
        off_t at = off_t(block.offset);
        size_t left = block.size;
        while (left > 0) {
            const ssize_t n = ::pwrite(out, p, left, at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                failEntry(entryName, systemMessage(n < 0 ? errno : ENOSPC) + QStringLiteral(": ") + path);
            p += n;
            at += n;
            left -= size_t(n);
        }
        written = std::max(written, qint64(end));
        report(false);
    }
    // A hole at the end of a sparse entry.
    if (statedSize > written) {
        if (::ftruncate(out, off_t(statedSize)) != 0)
            failEntry(entryName, systemMessage(errno) + QStringLiteral(": ") + path);
        written = statedSize;
    }
}

ArchiveUnpacker::ArchiveUnpacker(const QString& archivePath, const QString& tempFolder)
    : mArchivePath(archivePath)
{
    QDir().mkpath(tempFolder);
    QByteArray pattern = QFile::encodeName(
        tempFolder + u'/' + kFolderPrefix + QString::number(qint64(::getpid())) + QStringLiteral("-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        throw Error(
            QStringLiteral("一時フォルダを作成できません: %1\r\n%2").arg(tempFolder, systemMessage(errno)));
    mFolder = QFile::decodeName(pattern);
}

ArchiveUnpacker::~ArchiveUnpacker()
{
    cancel();
    {
        std::unique_lock lock(mLock);
        mIdle.wait(lock, [this] { return !mRunning; });
    }
    removeTree(mFolder);
}

void ArchiveUnpacker::run(const std::function<void(const Progress&)>& progress)
{
    {
        const std::lock_guard lock(mLock);
        if (mRunning)
            throw Error(QStringLiteral("アーカイブを展開しています: %1").arg(mArchivePath));
        mRunning = true;
        mEnded = false;
    }
    struct Finish {
        ArchiveUnpacker& owner;
        ~Finish()
        {
            const std::lock_guard lock(owner.mLock);
            owner.mRunning = false;
            owner.mEnded = true;
            owner.mIdle.notify_all();
        }
    } finish { *this };

    // A second pass starts from an empty folder.
    std::vector<UnpackedPage> earlier;
    {
        const std::lock_guard lock(mLock);
        earlier.swap(mPages);
    }
    for (const UnpackedPage& page : earlier)
        removeTree(QFileInfo(page.file).path());

    Pass pass(*this, progress);
    Fd folderFd(
        ::open(QFile::encodeName(mFolder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folderFd.get() < 0)
        throw Error(QStringLiteral("一時フォルダを開けません: %1\r\n%2").arg(mFolder, systemMessage(errno)));
    pass.folderFd = folderFd.get();
    struct stat st;
    if (::stat(QFile::encodeName(mArchivePath).constData(), &st) == 0)
        pass.state.archiveSize = qint64(st.st_size);
    pass.checkCancelled();
    pass.open();
    pass.readAll();
}

void ArchiveUnpacker::cancel()
{
    mCancelled = true;
}

const std::vector<UnpackedPage>& ArchiveUnpacker::pages() const
{
    return mPages;
}

std::vector<UnpackedPage> ArchiveUnpacker::listPages()
{
    const std::function<void(const Progress&)> noProgress;
    Pass pass(*this, noProgress);
    pass.open();
    std::vector<UnpackedPage> listed;
    bool first = true;
    QString previous;
    for (;;) {
        archive_entry* entry = nullptr;
        const int r = archive_read_next_header(pass.reader, &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
            if (first)
                pass.failHeader(first, previous);
            break; // the pass stops here too, with its own error
        }
        first = false;
        const QString name = entryNameOf(entry);
        previous = name;
        if (!isRegularFile(entry) || !ZipCatalogue::isImageName(name))
            continue;
        const qint64 size = archive_entry_size_is_set(entry) ? qint64(archive_entry_size(entry)) : 0;
        listed.push_back(UnpackedPage { name, copyPathOf(int(listed.size()), name), size });
    }
    return listed;
}

QString ArchiveUnpacker::copyPathOf(int slot, const QString& entryName) const
{
    const QStringList parts = EntryExtractor::safeParts(entryName);
    const QString leaf = fitFileName(parts.isEmpty() ? QString() : parts.last());
    if (leaf.isEmpty())
        return {};
    return mFolder + u'/' + QStringLiteral("%1").arg(slot, 6, 10, QLatin1Char('0')) + u'/' + leaf;
}

int ArchiveUnpacker::keptCount() const
{
    const std::lock_guard lock(mLock);
    return int(mPages.size());
}

UnpackedPage ArchiveUnpacker::pageAt(int index) const
{
    const std::lock_guard lock(mLock);
    return index >= 0 && size_t(index) < mPages.size() ? mPages[size_t(index)] : UnpackedPage();
}

bool ArchiveUnpacker::waitForKept(int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mLock);
    return mIdle.wait_for(lock, timeout, [&] { return int(mPages.size()) >= count || mEnded; })
        && int(mPages.size()) >= count;
}

bool ArchiveUnpacker::hasEnded() const
{
    const std::lock_guard lock(mLock);
    return mEnded;
}

void ArchiveUnpacker::setEntryGate(EntryGate gate)
{
    mGate = std::move(gate);
}

void ArchiveUnpacker::setDiskSpaceGuard(DiskSpaceGuard disk)
{
    mDisk = std::move(disk);
}

QString ArchiveUnpacker::folder() const
{
    return mFolder;
}

QString ArchiveUnpacker::archivePath() const
{
    return mArchivePath;
}

bool ArchiveUnpacker::isUnpackedArchiveName(const QString& path)
{
    static const char* const kSuffixes[] = { ".rar", ".cbr", ".7z", ".cb7", ".tar", ".cbt" };
    for (const char* suffix : kSuffixes) {
        if (path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void ArchiveUnpacker::removeLeftovers(const QString& tempFolder)
{
    static const QRegularExpression kName(QStringLiteral("^unpack-([0-9]{1,10})-[A-Za-z0-9]{6}$"));
    const QStringList names = QDir(tempFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = kName.match(name);
        if (!match.hasMatch() || isProcessRunning(match.captured(1).toLongLong()))
            continue;
        const QString path = tempFolder + u'/' + name;
        struct stat st;
        // Only our own folders: never a link, never another user's.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode)
            || st.st_uid != ::getuid())
            continue;
        removeTree(path);
    }
}

} // namespace duofolio
