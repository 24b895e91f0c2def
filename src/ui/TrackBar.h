// SPDX-License-Identifier: MIT
#pragma once

#include <QSlider>

namespace duofolio {

// A horizontal slider with a floating-point value, a range, a step (frequency) and a tag.
// Setting the value it already holds fires no change. Dragging moves the value in whole
// steps from the minimum; a value set by code is kept exactly. The wheel does not move it:
// wheelTurned() hands the wheel to the window instead. pressed() reports every mouse press.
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

    double mValue = 0;
    double mMin = 0;
    double mMax = 100;
    double mFrequency = 1;
    int mTag = 0;
    bool mSyncing = false;
};

} // namespace duofolio
