// SPDX-License-Identifier: MIT
#pragma once

#include "base/Runner.h"
#include "catalogue/KeptSource.h"
#include "catalogue/SourceHooks.h"

#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>

namespace duofolio {

class ArchiveUnpacker;

// A RAR, 7z or tar archive, unpacked as it is opened (ArchiveUnpacker): the names come from a
// quick pass over its headers, on a worker; then one pass, on a worker too, keeps each picture
// as a file in a private folder, in archive order, and every page is read from its kept copy.
// A page becomes readable once the pass has kept it (available(), progressed()); a pass that
// stops short (a damaged entry) cuts the book at the pages kept. The private folder goes with
// the source.
class UnpackedSource : public KeptSource {
    Q_OBJECT
public:
    // Makes the private folder; throws Error when it cannot be made.
    UnpackedSource(
        const QString& archive, const QString& tempFolder, const UnpackLimits& limits, const SourceHooks& hooks);
    ~UnpackedSource() override; // stops the pass, waits for it, removes the private folder

    void list() override; // on a worker; listed() follows
    QString captionAfterCut() const override;
    QString fingerprint() const override; // the pictures' names and stated sizes

    void start() override;
    void cancel() override;
    int available() const override;
    int sound() const override { return available(); }
    bool hasEnded() const override;
    QString error() const override;
    QString progressText() const override;

    QString folder() const; // the private folder

private:
    // Asks for a progressed() on the UI thread, unless one is on its way (it reads the latest).
    void reportProgress();

    std::unique_ptr<ArchiveUnpacker> mUnpacker;
    mutable std::mutex mEndMutex;
    bool mEnded = false; // the pass has returned or thrown, and mError says which
    QString mError;
    std::atomic<bool> mReportPending { false };
    QString mFingerprint; // set when listed
    Runner mRunner; // last: its jobs use the members above, so it goes first
};

} // namespace duofolio
