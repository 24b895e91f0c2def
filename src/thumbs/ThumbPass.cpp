// SPDX-License-Identifier: MIT
#include "thumbs/ThumbPass.h"

#include <QPointer>
#include <QThread>
#include <sys/resource.h>
#include <unistd.h>

namespace duofolio {
namespace {

constexpr int kWorkerNice = 10;

// Decoding yields to the UI thread: the pool's threads run at a lower scheduling priority.
// (QThread's priorities have no effect under Linux's normal scheduling policy.) A thread that
// may not be lowered just runs as it is.
void lowerThisThreadOnce()
{
    static thread_local const bool lowered = setpriority(PRIO_PROCESS, id_t(gettid()), kWorkerNice) == 0;
    (void)lowered;
}

} // namespace

ThumbPass::ThumbPass(QObject* parent)
    : QObject(parent)
    , mGeneration(std::make_shared<std::atomic<quint64>>(0))
{
    mPool.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
    mPool.setObjectName(QStringLiteral("ThumbPass"));
}

ThumbPass::~ThumbPass()
{
    // Loads still queued see the new generation and skip; running ones finish and their
    // queued hand-overs die with this object.
    ++*mGeneration;
    mPool.waitForDone();
}

void ThumbPass::start(std::vector<SlotLoad> loads, int first)
{
    const quint64 generation = ++*mGeneration;
    mFirst = first;
    const bool wasIdle = mInFlight == 0;
    mInFlight += int(loads.size());
    if (wasIdle && mInFlight > 0)
        emit started();
    for (int slot = 0; slot < int(loads.size()); ++slot) {
        mPool.start([this, current = mGeneration, generation, slot, load = std::move(loads[slot])] {
            lowerThisThreadOnce();
            QImage image;
            if (load && *current == generation) {
                try {
                    image = load();
                } catch (...) {
                    image = QImage(); // a failing slot stays clear and silent
                }
            }
            QMetaObject::invokeMethod(
                this, [this, generation, slot, image] { loadDone(generation, slot, image); },
                Qt::QueuedConnection);
        });
    }
}

void ThumbPass::cancel()
{
    ++*mGeneration;
}

void ThumbPass::loadDone(quint64 generation, int slot, const QImage& image)
{
    if (generation == *mGeneration && !image.isNull())
        emit slotReady(slot, image);
    if (--mInFlight == 0)
        emit finished();
}

} // namespace duofolio
