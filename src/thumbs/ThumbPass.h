// SPDX-License-Identifier: MIT
#pragma once

#include "base/Runner.h"

#include <QImage>
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace duofolio {

// Runs the thumbnail strip's draw passes. A pass decodes its slots on worker threads and hands
// only finished pictures to the thread that owns this object (the UI thread), one queued call
// per slot, so the window keeps answering during a pass. The pool's threads run at a lower
// scheduling priority than the UI thread.
//
// A newer pass supersedes an older one: the older pass's loads that have not started are
// skipped, and pictures of loads already running are dropped when they arrive, so only the
// newest pass fills the slots. cancel() drops a pass without starting another (a new list).
// The object counts as running from the first start until no load of any pass is left in
// flight; started() and finished() mark those two edges, so a busy cursor shown between them
// is never left on and no temporary file of a dropped load outlives finished().
class ThumbPass : public QObject {
    Q_OBJECT
public:
    // Runs on a worker thread; returns the slot's picture, or throws (or returns a null image)
    // when the slot stays clear. Failures are not reported.
    using SlotLoad = std::function<QImage()>;

    explicit ThumbPass(QObject* parent = nullptr);
    ~ThumbPass() override;

    // Starts a pass: loads[k] fills slot k; an empty function leaves its slot clear. first is
    // kept for the receiver (the list index of slot 0).
    void start(std::vector<SlotLoad> loads, int first = 0);
    // Drops the current pass's pictures that have not been handed over yet.
    void cancel();
    bool isRunning() const { return mInFlight > 0; }
    int first() const { return mFirst; } // of the newest pass

signals:
    void started();
    void slotReady(int slot, const QImage& image);
    void finished();

private:
    void loadDone(quint64 generation, int slot, const QImage& image);

    Runner mRunner; // below the UI thread
    std::shared_ptr<std::atomic<quint64>> mGeneration;
    int mInFlight = 0;
    int mFirst = 0;
};

} // namespace duofolio
