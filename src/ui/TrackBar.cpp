// SPDX-License-Identifier: MIT
#include "ui/TrackBar.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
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

QRect TrackBar::thumbRect()
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

int TrackBar::positionUnder(int x)
{
    // Where the style draws the thumb for each position, searched rather than worked out
    // again, so that the thumb lands under the pointer whatever the style's margins.
    QStyleOptionSlider option;
    initStyleOption(&option);
    const auto middleAt = [&](int position) {
        option.sliderPosition = position;
        option.sliderValue = position;
        return style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this)
            .center()
            .x();
    };
    const int low = QSlider::minimum(), high = QSlider::maximum();
    const bool rising = middleAt(high) >= middleAt(low);
    // The first position whose thumb middle lies at or beyond the pixel `edge`.
    const auto firstReaching = [&](int edge) {
        int from = low, to = high + 1;
        while (from < to) {
            const int mid = from + (to - from) / 2;
            if (rising ? middleAt(mid) >= edge : middleAt(mid) <= edge)
                to = mid;
            else
                from = mid + 1;
        }
        return from;
    };
    // Of the positions that put the thumb's middle on this pixel, the middle one.
    const int first = firstReaching(x);
    const int past = firstReaching(rising ? x + 1 : x - 1);
    return std::clamp(past > first ? (first + past - 1) / 2 : first, low, high);
}

void TrackBar::wheelEvent(QWheelEvent* event)
{
    // Qt reports a vertical turn made with Alt held as a horizontal one.
    const QPoint angle = event->angleDelta();
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    emit wheelTurned(event->modifiers(), delta);
    if (mWheelSteps && delta != 0)
        setValue(mValue + (delta > 0 ? -mFrequency : mFrequency));
    event->accept();
}

void TrackBar::mousePressEvent(QMouseEvent* event)
{
    emit pressed(event->button(), event->modifiers(), event->position());
    if (event->button() != Qt::LeftButton) {
        // QSlider would move to the point on a middle press; here only the left button moves
        // the slider, and the window decides what the others mean.
        event->accept();
        return;
    }
    const QPoint at = event->position().toPoint();
    QRect thumb = thumbRect();
    if (thumb.contains(at) || event->buttons() != Qt::LeftButton) {
        QSlider::mousePressEvent(event);
        return;
    }
    // A press in the groove: bring the thumb's middle under the pointer (the value then snaps
    // to its step), and take the thumb there, so that the same press drags it on.
    setSliderPosition(positionUnder(at.x()));
    thumb = thumbRect();
    QMouseEvent onThumb(event->type(), QPointF(thumb.center()), event->scenePosition(),
        event->globalPosition(), event->button(), event->buttons(), event->modifiers(),
        event->pointingDevice());
    QSlider::mousePressEvent(&onThumb);
    event->setAccepted(onThumb.isAccepted());
}

} // namespace duofolio
