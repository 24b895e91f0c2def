// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractScrollArea>
#include <QImage>

namespace duofolio {

// The scrollable picture view: one bitmap shown at a scale, with best fit and scrolling.
// Its own wheel scrolling and zooming are off: the wheel, the mouse buttons and drops are
// handed to the main window through the signals below.
class ImageViewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ImageViewer(QWidget* parent = nullptr);

    const QImage& bitmap() const { return mBitmap; }
    void setBitmap(const QImage& image);
    float bitmapScale() const { return mScale; }
    void setBitmapScale(float scale);
    void bestFit();
    void scrollBy(float dx, float dy);

signals:
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF pos);
    void mouseMoved(Qt::KeyboardModifiers modifiers, QPointF pos);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF pos);
    void wheelTurned(Qt::KeyboardModifiers modifiers, int delta);
    void dragMoved(QDragMoveEvent* event);
    void dropped(QDropEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void updateScrollRanges();

    QImage mBitmap;
    float mScale = 1.0f;
};

} // namespace duofolio
