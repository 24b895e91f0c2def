// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/DiskSpaceGuard.h"
#include "catalogue/UnpackLimits.h"
#include "catalogue/UnpackSandbox.h"

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace duofolio {

class HelperProcess;
class HelperReport;
struct HelperFailure;

// A picture entry kept by the pass.
struct UnpackedPage {
    QString name; // the entry's name in the archive, "/"-separated, as the image list shows it
    QString file; // absolute path of its kept copy inside the private folder
    qint64 size = 0; // bytes written
};

// Reads a RAR (4 and 5), 7z or tar archive in one sequential pass and keeps its picture
// entries as files in a private folder inside the temp folder, so that turning a page never
// decompresses the archive again (a solid archive can only be read from its start).
//
// The archive's bytes are never parsed in this process: a helper program (duofolio-unpack,
// beside the viewer) lists and unpacks it inside a sandbox (UnpackSandbox), with libarchive
// first and Debian's unar and 7zz for what libarchive cannot read, and reports through a pipe
// that this side checks (HelperReport). The helper is killed at once on cancel(), on a time-out
// and when this object goes; its crash or kill is an error naming the archive.
//
// The private folder is flat: page n is kept as <private>/<6-digit n><the entry's extension>,
// so no entry name places a file outside it and two entries of one name never collide. Links,
// devices, FIFOs and sockets in the archive are skipped, never created or followed; a hard
// link or a copy reference to an earlier entry gives that entry's bytes. Every copy is checked
// against the free disk space and the caps (Limits) before and while it is written.
class ArchiveUnpacker {
public:
    struct Progress {
        int pages = 0; // picture entries kept so far
        // compressed bytes of the archive consumed so far; never falls (a 7z archive's
        // directory, at its end, is read first and not counted)
        qint64 bytesRead = 0;
        qint64 archiveSize = 0; // the archive file's size
    };

    using Limits = UnpackLimits;

    // Makes a private folder (mode 0700, a unique name with this process's id in it) inside
    // tempFolder; nothing is read yet. Throws Error when the folder cannot be made.
    ArchiveUnpacker(const QString& archivePath, const QString& tempFolder, const Limits& limits = Limits());
    // Cancels a running pass (its helper is killed), waits for it, and hands the private
    // folder to a background removal (FolderRemoval): it never waits for the files to go.
    ~ArchiveUnpacker();
    ArchiveUnpacker(const ArchiveUnpacker&) = delete;
    ArchiveUnpacker& operator=(const ArchiveUnpacker&) = delete;

    // The pass: every regular-file entry whose name is a picture name
    // (ZipCatalogue::isImageName, the same rule as a ZIP list) is written to the private
    // folder, in archive order. May run on a worker thread; progress is called on that thread
    // after each kept page (and at least every 4 MiB read). Throws duofolio::Error naming the
    // archive and, for an entry, the entry and the cause (damaged, encrypted, too large for the
    // disk, cancelled); pages() then holds the pages kept before the failure.
    void run(const std::function<void(const Progress&)>& progress = {});
    // From any thread: the running pass's helper is killed and the pass throws. It stays
    // cancelled: a pass started afterwards throws at once.
    void cancel();
    // Which reader read the archive in the last pass or listing that ended: 0 libarchive,
    // 1 unar, 2 7zz; -1 when none ended.
    int lastReader() const;
    // How the helper is sandboxed on this machine.
    UnpackSandbox::Mode sandboxMode() const;

    const std::vector<UnpackedPage>& pages() const; // read after run() returns or throws

    // The quick names pass: the picture entries run() keeps, in its order and by its rule,
    // each with the path its copy gets and its stated size, read from the headers alone (a
    // 7z archive's directory, a tar or non-solid RAR entry sought past; only a solid RAR has
    // to be decompressed to be passed over). Lists more than run() keeps when an entry is
    // damaged: run() stops there. A damaged header ends the list; an archive that cannot be
    // opened throws Error as run() does, and so does one with no picture entry at all. May run
    // while a pass runs on another thread.
    std::vector<UnpackedPage> listPages();

    // From any thread while run() goes on (on a worker): the pages kept so far, and one of
    // them (an empty page past them).
    int keptCount() const;
    UnpackedPage pageAt(int index) const;
    // Waits at most `timeout` until `count` pages are kept or the pass has ended; true when
    // they are kept.
    bool waitForKept(int count, std::chrono::milliseconds timeout) const;
    bool hasEnded() const; // a pass ran and returned or threw

    // For tests: runs on the pass's thread before each picture entry is taken as kept (`page`
    // is its place among the kept pages), and before a failure met there is reported, so that
    // a test can hold the pass there (the helper may have written pages ahead meanwhile). A
    // gate must return once `cancelled` is true. Set before the pass starts.
    using EntryGate = std::function<void(int page, const std::atomic<bool>& cancelled)>;
    void setEntryGate(EntryGate gate);
    // The free space the copies are checked against (a test stands in a small disk). Set
    // before the pass starts.
    void setDiskSpaceGuard(DiskSpaceGuard disk);
    QString folder() const; // the private folder
    QString archivePath() const;

    // True for the names this unpacker reads: .rar .cbr .7z .cb7 .tar .cbt (ASCII case aside).
    static bool isUnpackedArchiveName(const QString& path);
    // Private folders left in tempFolder by processes no longer running (a crash, or an end
    // before a background removal was through), removed at start.
    static void removeLeftovers(const QString& tempFolder);

private:
    // Runs the helper in list or unpack mode over the archive and feeds `report`, calling
    // `arrived` after each piece of its output. Throws for a helper that cannot start, stops
    // answering, dies or breaks the protocol; the report's own failure is the caller's.
    void drive(HelperReport& report, bool unpack, int folderFd, const std::function<void(HelperReport&)>& arrived);
    QString helperPath() const;
    // Where the page kept at `slot` under this entry name is copied; empty for a name with
    // nothing but separators (never a picture name).
    QString copyPathOf(int slot, const QString& entryName) const;

    QString mArchivePath;
    QString mFolder;
    Limits mLimits;
    std::shared_ptr<HelperProcess> mHelper; // the pass's helper while it runs; guarded by mLock
    std::atomic<int> mLastReader { -1 };
    std::vector<UnpackedPage> mPages;
    std::atomic<bool> mCancelled { false };
    mutable std::mutex mLock; // guards mPages while a pass runs, mRunning and mEnded
    mutable std::condition_variable mIdle; // signalled when a page is kept and when a pass ends
    bool mRunning = false; // a pass is under way
    bool mEnded = false; // a pass has ended
    EntryGate mGate;
    DiskSpaceGuard mDisk;
};

} // namespace duofolio
