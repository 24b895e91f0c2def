// SPDX-License-Identifier: MIT
#include "thumbs/ThumbPass.h"

#include <algorithm>

namespace duofolio {

ThumbPass::ThumbPass(QObject* parent)
    : QObject(parent)
    , mRunner(std::max(2, Runner::idealThreads()), Runner::Lowered) // decoding yields to the UI thread
    , mGeneration(std::make_shared<std::atomic<quint64>>(0))
{
}

ThumbPass::~ThumbPass()
{
    // Loads still queued see the new generation and skip; running ones finish and their
    // queued hand-overs die with this object.
    ++*mGeneration;
    mRunner.waitForDone();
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
        mRunner.start([this, current = mGeneration, generation, slot, load = std::move(loads[slot])] {
            QImage image;
            if (load && *current == generation) {
                try {
                    image = load();
                } catch (...) {
                    image = QImage(); // a failing slot stays clear and silent
                }
            }
            Runner::post(this, [this, generation, slot, image] { loadDone(generation, slot, image); });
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
