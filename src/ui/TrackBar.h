// SPDX-License-Identifier: MIT
#pragma once

#include <QSlider>

namespace duofolio {

// A horizontal slider with a floating-point value, a range, a step (frequency) and a tag.
// Setting the value it already holds fires no change. Dragging moves the value in whole
// steps from the minimum; a value set by code is kept exactly.
// Only the left button moves it: a press on the thumb takes the thumb, a press in the groove
// brings the thumb under the pointer at once and the same press drags it on. Other buttons
// leave it where it is; pressed() reports every press, whatever the button, so the window
// can give them a meaning of its own.
// One wheel event moves it by one step, down when the wheel turns away from the user and up
// when it turns towards the user, unless setWheelSteps(false) leaves the value to the window.
// wheelTurned() reports every wheel event in either case.
class TrackBar : public QSlider {
    Q_OBJECT
public:
    explicit TrackBar(QWidget* parent = nullptr);

    double value() const { return mValue; }
    void setValue(double value);
    double minimum() const { return mMin; }
    double maximum() const { return mMax; }
    void setRange(double min, double max);
    void setMax(double max) { setRange(mMin, max); }
    double frequency() const { return mFrequency; }
    void setFrequency(double step) { mFrequency = step; }
    int tag() const { return mTag; }
    void setTag(int tag) { mTag = tag; }
    bool wheelSteps() const { return mWheelSteps; }
    void setWheelSteps(bool on) { mWheelSteps = on; }

signals:
    void changed();
    void wheelTurned(Qt::KeyboardModifiers modifiers, int delta);
    void pressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF pos);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void syncPosition();
    void takeSliderPosition(int position);
    QRect thumbRect();
    int positionUnder(int x);

    double mValue = 0;
    double mMin = 0;
    double mMax = 100;
    double mFrequency = 1;
    int mTag = 0;
    bool mWheelSteps = true;
    bool mSyncing = false;
};

} // namespace duofolio
