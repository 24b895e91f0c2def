// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

namespace duofolio {

class Runner;
class ZipReader;

// The check of an open archive that the catalogue makes, run in the background. Every entry,
// in archive order, is inflated in memory and checked against its size and CRC-32
// (EntryCheck), and its copy's place is made in the temp folder without a copy being written
// (EntryExtractor::prepare: its folders; the copy path is recorded). An entry whose name
// repeats an earlier one's (ASCII case aside) stands for that earlier entry, as extracting it
// by name would. Entries are inflated on every core, taken in archive order, and recorded
// strictly in archive order; the first entry that fails stops the check, and the entries
// recorded before it stand.
//
// Workers run at normal priority until someone has waited for the entries they need
// (waitFor), and below the UI thread's priority after that. The object reports on the thread
// that made it, through its event loop (queued by the workers as they record entries):
// progressed() while entries are recorded, then finished() once, when the outcome is known.
// cancel() and the destructor stop the workers; nothing is reported after either.
//
//     ZipCheck check(reader, tempFolder);
//     check.start();
//     if (!check.waitFor(2)) ...      // the first two entries failed: check.error()
//     connect(&check, &ZipCheck::finished, ...);
class ZipCheck : public QObject {
    Q_OBJECT
public:
    ZipCheck(std::shared_ptr<const ZipReader> reader, const QString& tempFolder, QObject* parent = nullptr);
    ~ZipCheck() override; // cancels, and waits for the workers to stop

    void start();
    // Blocks until the first `entries` entries are recorded or the check has stopped short of
    // them (a failure among them, a cancel); true when all of them passed. Lowers the workers'
    // priority afterwards.
    bool waitFor(int entries);
    // Blocks until the outcome is known (or the check is cancelled).
    void waitForEnd();
    // From now on the workers yield to the UI thread (as after a waitFor).
    void lowerPriority();
    void cancel();

    int count() const; // the archive's entries
    int checked() const; // entries recorded so far, from the first on
    bool isFinished() const; // every entry recorded, or one failed (and not cancelled)
    bool isCancelled() const;
    // The entry that stopped the check; -1 while none has.
    int failedEntry() const;
    QString error() const; // that entry's failure, named as the reader or the file system names it
    // The copy path of the last entry recorded; empty while none is.
    QString lastCopyPath() const;

    // For tests: runs on a worker before each entry is checked, so that a test can hold the
    // check at an entry. A gate must return once `cancelled` is true. Set before start().
    using EntryGate = std::function<void(int entry, const std::atomic<bool>& cancelled)>;
    void setEntryGate(EntryGate gate);
    // Runs on a worker with each entry found sound and its bytes (the whole entry, or the first
    // piece of one too large to hold), valid for the call only: a look at the picture's headers
    // costs no second inflate. Set before start().
    using EntryLook = std::function<void(int entry, QByteArrayView bytes)>;
    void setEntryLook(EntryLook look);

signals:
    void progressed(int checked, int count);
    void finished();

private:
    struct Shared;
    void report();

    std::unique_ptr<Shared> mShared;
    std::unique_ptr<Runner> mRunner; // the workers, once started
    int mReported = -1;
    bool mFinishReported = false;
};

} // namespace duofolio
