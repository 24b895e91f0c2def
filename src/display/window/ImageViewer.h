// SPDX-License-Identifier: MIT
#pragma once

#include "display/FitScale.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <optional>

namespace duofolio {

// The scrollable picture view: one bitmap shown at a scale, with best fit and scrolling.
// The scale stays within 0.01 to 10; a change under 0.0001 is ignored, and every change
// re-centres the view on the middle of the picture. Best fit never enlarges.
// Its own wheel scrolling and zooming are off, and so are its key bindings: the wheel, the
// keys, the mouse buttons and drops go to the main window (the signals below).
// Painting covers only the exposed part of the view. Below scale 0.5 it draws from a cached,
// area-averaged reduction of the picture, so fine detail does not alias and panning a large
// reduced picture costs a plain copy; from 0.5 up, the smooth (bilinear) draw already takes
// in every source pixel, and a cache would cost up to the picture's own size again.
class ImageViewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr float kMinScale = kMinViewScale;
    static constexpr float kMaxScale = kMaxViewScale;
    static constexpr float kCachedReductionBelow = kReducedBelowScale;

    explicit ImageViewer(QWidget* parent = nullptr);

    const QImage& bitmap() const { return mBitmap; }
    // The reduction the picture is painted from now (see setBitmap); null when none is made.
    const QImage& reduction() const { return mReduced; }
    // Shares the picture (no pixel copy); keeps the scale and, within range, the scroll position
    // (or the corner the view keeps, see scrollToCorner). `reduction` may be the picture already
    // reduced (areaReduced) to the size it will be shown at: painted from when it has that size.
    void setBitmap(const QImage& image, const QImage& reduction = QImage());
    // Lets go of the picture's memory ahead of setBitmap(), keeping scale and scroll position;
    // nothing is painted until the next picture is set.
    void releaseBitmap();
    float bitmapScale() const { return mScale; }
    void setBitmapScale(float scale);
    // Fits the whole picture into the view when it is larger; otherwise scale 1.
    void bestFit();
    // The picture's width fills the view (enlarged or reduced), beside the vertical scroll bar
    // when it is taller than the view.
    void fitWidth();
    // Scrolls down (+1) or up (-1) by nine tenths of the view's height.
    void scrollByPage(int direction);
    // Moves the picture by (dx, dy) view units: the scroll positions drop by dx and dy.
    void scrollBy(float dx, float dy);
    // Shows the picture's corner in the view's same corner, and keeps it there while the
    // view or the scroll ranges change size (as when the scroll bars come and go), until the
    // picture is scrolled or its scale changes.
    void scrollToCorner(Qt::Corner corner);
    // The picture's size on screen at the current scale, in view units.
    QSize shownSize() const;

signals:
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF pos);
    void mouseMoved(Qt::KeyboardModifiers modifiers, QPointF pos);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF pos);
    // The second press of a double click; it is reported as a press (mousePressed) as well.
    void doubleClicked(Qt::MouseButton button);
    void wheelTurned(Qt::KeyboardModifiers modifiers, int delta);
    void dragMoved(QDragMoveEvent* event);
    void dropped(QDropEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void updateScrollRanges();
    void keepCorner();
    QPoint pictureOrigin() const;
    const QImage& reducedBitmap();

    QImage mBitmap;
    float mScale = 1.0f;
    QImage mReduced; // mBitmap reduced (to shownSize() when it is used), made on demand below 0.5
    std::optional<Qt::Corner> mCorner; // the corner the view keeps, until the user scrolls
    bool mPlacing = false; // the scroll positions are being set here, not by the user
};

} // namespace duofolio
