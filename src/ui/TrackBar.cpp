// SPDX-License-Identifier: MIT
#include "ui/TrackBar.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace duofolio {

namespace {
constexpr int kPositions = 10000; // slider resolution across the whole range
}

TrackBar::TrackBar(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    QSlider::setRange(0, kPositions);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QSlider::valueChanged, this, [this](int position) {
        if (!mSyncing)
            takeSliderPosition(position);
    });
}

void TrackBar::setValue(double value)
{
    value = std::clamp(value, mMin, std::max(mMin, mMax));
    if (value == mValue)
        return;
    mValue = value;
    syncPosition();
    emit changed();
}

void TrackBar::setRange(double min, double max)
{
    mMin = min;
    mMax = std::max(min, max);
    const double clamped = std::clamp(mValue, mMin, mMax);
    if (clamped != mValue) {
        mValue = clamped;
        syncPosition();
        emit changed();
    } else {
        syncPosition();
    }
}

void TrackBar::syncPosition()
{
    mSyncing = true;
    const double span = mMax - mMin;
    QSlider::setValue(span > 0 ? int(std::lround((mValue - mMin) / span * kPositions)) : 0);
    mSyncing = false;
}

void TrackBar::takeSliderPosition(int position)
{
    const double raw = mMin + (mMax - mMin) * position / kPositions;
    double snapped = raw;
    if (mFrequency > 0)
        snapped = mMin + std::round((raw - mMin) / mFrequency) * mFrequency;
    setValue(snapped);
}

void TrackBar::wheelEvent(QWheelEvent* event)
{
    // Qt reports a vertical turn made with Alt held as a horizontal one.
    const QPoint delta = event->angleDelta();
    emit wheelTurned(event->modifiers(), delta.y() != 0 ? delta.y() : delta.x());
    event->accept();
}

void TrackBar::mousePressEvent(QMouseEvent* event)
{
    emit pressed(event->button(), event->modifiers(), event->position());
    QSlider::mousePressEvent(event);
}

} // namespace duofolio
