// SPDX-License-Identifier: MIT
#include "catalogue/ArchiveUnpacker.h"

#include "base/Error.h"
#include "catalogue/ArchiveSignature.h"
#include "catalogue/DiskSpaceGuard.h"
#include "catalogue/FileDescriptor.h"
#include "catalogue/FolderRemoval.h"
#include "catalogue/HelperProcess.h"
#include "catalogue/HelperReport.h"
#include "catalogue/UnpackProtocol.h"
#include "catalogue/ZipCatalogue.h"
#include "setup/ViewerState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace duofolio {

namespace {

constexpr qint64 kProgressStep = qint64(4) << 20;
const QLatin1String kFolderPrefix("unpack-");

QString systemMessage(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

bool isProcessRunning(qint64 pid)
{
    if (pid <= 0 || pid > qint64(INT32_MAX))
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

std::string number(qint64 value)
{
    return std::to_string(std::max<qint64>(value, 0));
}

// The archive as the helper gets it: a descriptor opened without blocking (a FIFO or a device
// under an archive's name is refused at once), and for a multi-volume RAR its folder.
struct OpenedArchive {
    Fd fd;
    Fd volumes;
    std::string volumeName;
    qint64 size = 0;
};

void openArchive(const QString& path, OpenedArchive& a)
{
    a.fd.reset(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (a.fd.get() < 0)
        throw Error(QCoreApplication::translate("ArchiveUnpacker", "アーカイブを開けません: %1 (%2)")
                        .arg(path, systemMessage(errno)));
    struct stat st;
    if (::fstat(a.fd.get(), &st) != 0 || S_ISDIR(st.st_mode))
        throw Error(QCoreApplication::translate("ArchiveUnpacker", "アーカイブを開けません: %1 (%2)")
                        .arg(path, systemMessage(EISDIR)));
    if (!S_ISREG(st.st_mode))
        throw Error(
            QCoreApplication::translate("ArchiveUnpacker", "通常のファイルではありません: %1").arg(path));
    ::fcntl(a.fd.get(), F_SETFL, ::fcntl(a.fd.get(), F_GETFL) & ~O_NONBLOCK);
    a.size = qint64(st.st_size);
    ArchiveSignature sig = ArchiveSignature::atStart(a.fd.get());
    if (sig.kind == ArchiveSignature::Kind::None)
        sig = ArchiveSignature::inside(a.fd.get(), ArchiveSignature::Kind::None);
    if (sig.isRar() && sig.multiVolume) {
        // Only a multi-volume RAR's helper sees the archive's folder: its other parts are there.
        const QFileInfo info(path);
        a.volumes.reset(::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        a.volumeName = QFile::encodeName(info.fileName()).toStdString();
    }
}

// After a pass that was not cancelled, the private folder holds the pages kept and nothing
// else: what a helper left half written when it was killed, or wrote ahead of a failure, goes.
void keepOnly(int folderFd, const QString& folder, const std::vector<UnpackedPage>& pages)
{
    QSet<QByteArray> kept;
    for (const UnpackedPage& page : pages)
        kept.insert(QFile::encodeName(page.file.mid(folder.size() + 1)));
    const int fd = ::dup(folderFd);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    ::rewinddir(dir);
    std::vector<QByteArray> extra;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != ".." && !kept.contains(name))
            extra.push_back(name);
    }
    for (const QByteArray& name : extra)
        ::unlinkat(folderFd, name.constData(), 0);
    ::closedir(dir);
}

QString signalText(int status)
{
    int sig = HelperProcess::signalOf(status);
    if (!sig && WIFEXITED(status) && WEXITSTATUS(status) > 128 && WEXITSTATUS(status) < 128 + NSIG)
        sig = WEXITSTATUS(status) - 128;
    if (sig) {
        if (sig == SIGXCPU)
            return QCoreApplication::translate("ArchiveUnpacker", "CPU 時間の上限を超えました");
        return QString::fromLocal8Bit(::strsignal(sig));
    }
    return QCoreApplication::translate("ArchiveUnpacker", "終了コード %1")
        .arg(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

} // namespace

QString ArchiveUnpacker::helperPath() const
{
    return mLimits.helperPath.isEmpty() ? UnpackSandbox::helperBesideProgram() : mLimits.helperPath;
}

UnpackSandbox::Mode ArchiveUnpacker::sandboxMode() const
{
    if (mLimits.sandbox != UnpackSandbox::Mode::Automatic)
        return mLimits.sandbox;
    return UnpackSandbox::probe(helperPath());
}

void ArchiveUnpacker::drive(HelperReport& report, bool unpack, int folderFd,
    const std::function<void(HelperReport&)>& arrived)
{
    const QString helper = helperPath();
    if (::access(QFile::encodeName(helper).constData(), X_OK) != 0)
        throw Error(QCoreApplication::translate("ArchiveUnpacker", "展開用のプログラムが見つかりません: %1")
                        .arg(helper));
    OpenedArchive archive;
    openArchive(mArchivePath, archive);

    std::vector<std::string> args { unpack ? "unpack" : "list" };
    for (const QString& ext : gazoExts) {
        args.emplace_back("--ext");
        args.push_back(ext.toStdString());
    }
    const auto option = [&args](const char* name, const std::string& value) {
        args.emplace_back(name);
        args.push_back(value);
    };
    option("--max-entry", number(mLimits.maxEntryBytes));
    option("--max-total", number(mLimits.maxTotalBytes));
    option("--ratio-floor", number(mLimits.ratioFloorBytes));
    option("--max-ratio", number(mLimits.maxRatio));
    option("--max-memory", number(mLimits.maxMemoryBytes));
    option("--max-cpu", number(mLimits.maxCpuSeconds));
    option("--max-files", number(mLimits.maxOpenFiles));
    option("--margin", number(qint64(DiskSpaceGuard::kMargin)));
    if (unpack) {
        // The room the disk has past the margin now, as the guard sees it; the helper also
        // asks its file system as it writes.
        if (const std::optional<uint64_t> free = mDisk.freeSpace(mFolder))
            option("--room", std::to_string(*free > DiskSpaceGuard::kMargin ? *free - DiskSpaceGuard::kMargin : 0));
    }
    if (!mLimits.fallbacks)
        args.emplace_back("--no-fallbacks");
    if (!archive.volumeName.empty())
        option("--volume", archive.volumeName);

    HelperProcess::Launch launch { UnpackSandbox::command(sandboxMode(), helper, args), {} };
    launch.fds.emplace_back(unpack::kArchiveFdInHelper, archive.fd.get());
    if (unpack)
        launch.fds.emplace_back(unpack::kFolderFdInHelper, folderFd);
    if (archive.volumes.get() >= 0)
        launch.fds.emplace_back(unpack::kVolumesFdInHelper, archive.volumes.get());
    auto process = std::make_shared<HelperProcess>(launch);
    if (unpack) {
        const std::lock_guard lock(mLock);
        mHelper = process;
    }
    struct Forget {
        ArchiveUnpacker& owner;
        bool active;
        ~Forget()
        {
            if (!active)
                return;
            const std::lock_guard lock(owner.mLock);
            owner.mHelper.reset();
        }
    } forget { *this, unpack };
    if (unpack && mCancelled.load())
        process->kill(); // a cancel that came before the helper was known

    std::string bytes;
    for (;;) {
        bytes.clear();
        const HelperProcess::Read r = process->read(bytes, mLimits.idleTimeout);
        if (r == HelperProcess::Read::TimedOut) {
            process->kill();
            throw Error(
                QCoreApplication::translate(
                    "ArchiveUnpacker", "アーカイブを読む処理が応答しません: %1 (%2 秒)")
                    .arg(mArchivePath, // one arg(): a "%1" in the path stays as it is
                        QString::number(
                            std::chrono::duration_cast<std::chrono::seconds>(mLimits.idleTimeout).count())));
        }
        if (r == HelperProcess::Read::End)
            break;
        const HelperReport::State state = report.feed(bytes.data(), bytes.size());
        if (arrived)
            arrived(report);
        if (state == HelperReport::State::Invalid)
            break;
    }
    if (report.state() == HelperReport::State::Invalid)
        process->kill();
    const int status = process->wait();
    if (unpack && mCancelled.load())
        return; // the caller reports the cancel
    // A helper that ended before its report did was killed or crashed: said as such, with
    // the signal (bubblewrap passes a signal on as 128 + its number).
    const bool exitedWell = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (report.state() == HelperReport::State::Running && !exitedWell)
        throw Error(
            QCoreApplication::translate("ArchiveUnpacker", "アーカイブを読む処理が異常終了しました: %1 (%2)")
                .arg(mArchivePath, signalText(status)));
    report.end();
    if (report.state() == HelperReport::State::Invalid)
        throw Error(QCoreApplication::translate(
            "ArchiveUnpacker", "アーカイブを読む処理から不正な応答がありました: %1 (%2)")
                        .arg(mArchivePath, report.invalidReason()));
    mLastReader = report.reader();
}

ArchiveUnpacker::ArchiveUnpacker(const QString& archivePath, const QString& tempFolder, const Limits& limits)
    : mArchivePath(archivePath)
    , mLimits(limits)
{
    QDir().mkpath(tempFolder);
    QByteArray pattern = QFile::encodeName(
        tempFolder + u'/' + kFolderPrefix + QString::number(qint64(::getpid())) + QStringLiteral("-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        throw Error(QCoreApplication::translate("ArchiveUnpacker", "一時フォルダを作成できません: %1\r\n%2")
                        .arg(tempFolder, systemMessage(errno)));
    mFolder = QFile::decodeName(pattern);
}

ArchiveUnpacker::~ArchiveUnpacker()
{
    cancel();
    {
        std::unique_lock lock(mLock);
        mIdle.wait(lock, [this] { return !mRunning; });
    }
    FolderRemoval::removeInBackground(mFolder);
}

void ArchiveUnpacker::run(const std::function<void(const Progress&)>& progress)
{
    {
        const std::lock_guard lock(mLock);
        if (mRunning)
            throw Error(QCoreApplication::translate("ArchiveUnpacker", "アーカイブを展開しています: %1")
                            .arg(mArchivePath));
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
    const auto cancelled = [this] {
        return Error(QCoreApplication::translate("ArchiveUnpacker", "アーカイブの展開を取り消しました: %1")
                         .arg(mArchivePath));
    };

    // A second pass starts from an empty folder.
    std::vector<UnpackedPage> earlier;
    {
        const std::lock_guard lock(mLock);
        earlier.swap(mPages);
    }
    for (const UnpackedPage& page : earlier)
        ::unlink(QFile::encodeName(page.file).constData());
    if (mCancelled.load())
        throw cancelled();

    Fd folderFd(::open(QFile::encodeName(mFolder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folderFd.get() < 0)
        throw Error(QCoreApplication::translate("ArchiveUnpacker", "一時フォルダを開けません: %1\r\n%2")
                        .arg(mFolder, systemMessage(errno)));
    Progress state;
    struct stat st;
    if (::stat(QFile::encodeName(mArchivePath).constData(), &st) == 0)
        state.archiveSize = qint64(st.st_size);
    qint64 reportedAt = 0;
    const EntryGate& gate = mGate;

    HelperReport report(HelperReport::Mode::Unpack, mFolder, folderFd.get(), quint64(mLimits.maxEntryBytes));
    struct Sweep {
        ArchiveUnpacker& owner;
        int fd;
        ~Sweep()
        {
            // A cancelled pass's folder is about to go whole: its close does not wait for this.
            if (owner.mCancelled.load())
                return;
            std::vector<UnpackedPage> pages;
            {
                const std::lock_guard lock(owner.mLock);
                pages = owner.mPages;
            }
            keepOnly(fd, owner.mFolder, pages);
        }
    } sweep { *this, folderFd.get() };
    drive(report, true, folderFd.get(), [&](HelperReport& r) {
        state.bytesRead = std::min(std::max(state.bytesRead, r.bytesRead()), state.archiveSize);
        bool kept = false;
        for (UnpackedPage& page : r.takeNewPages()) {
            if (gate)
                gate(state.pages, mCancelled);
            if (mCancelled.load())
                return;
            {
                const std::lock_guard lock(mLock);
                mPages.push_back(std::move(page));
                state.pages = int(mPages.size());
            }
            mIdle.notify_all();
            kept = true;
            if (progress)
                progress(state);
        }
        if (!kept && progress && state.bytesRead - reportedAt >= kProgressStep) {
            reportedAt = state.bytesRead;
            progress(state);
        }
    });
    if (report.state() == HelperReport::State::Failed && gate && !mCancelled.load())
        gate(state.pages, mCancelled); // the entry that failed is met where it would be kept
    if (mCancelled.load())
        throw cancelled();
    if (report.state() == HelperReport::State::Failed)
        throw Error(HelperReport::messageOf(report.failure(), mArchivePath));
}

void ArchiveUnpacker::cancel()
{
    mCancelled = true;
    std::shared_ptr<HelperProcess> helper;
    {
        const std::lock_guard lock(mLock);
        helper = mHelper;
    }
    if (helper)
        helper->kill();
}

int ArchiveUnpacker::lastReader() const
{
    return mLastReader.load();
}

const std::vector<UnpackedPage>& ArchiveUnpacker::pages() const
{
    return mPages;
}

std::vector<UnpackedPage> ArchiveUnpacker::listPages()
{
    HelperReport report(HelperReport::Mode::List, mFolder, -1, quint64(mLimits.maxEntryBytes));
    drive(report, false, -1, {});
    if (report.state() == HelperReport::State::Failed) {
        const int cause = report.failure().cause;
        // A damaged entry or header ends the list there: the pass stops there too, with its
        // own error.
        if (cause != int(unpack::Cause::DamagedHeader) && cause != int(unpack::Cause::DamagedEntry))
            throw Error(HelperReport::messageOf(report.failure(), mArchivePath));
    } else if (report.pages().empty()) {
        throw Error(ZipCatalogue::noPicturesMessage(mArchivePath));
    }
    return report.pages();
}

QString ArchiveUnpacker::copyPathOf(int slot, const QString& entryName) const
{
    return HelperReport::keptPath(mFolder, slot, entryName);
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
    // Also the folders set aside for removal (".gone") that a viewer left when it ended.
    static const QRegularExpression kName(QStringLiteral("^unpack-([0-9]{1,10})-[A-Za-z0-9]{6}(\\.gone)?$"));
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
        FolderRemoval::removeNow(path);
    }
}

} // namespace duofolio
