// SPDX-License-Identifier: MIT
#include "display/window/ImageViewer.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace duofolio {

ImageViewer::ImageViewer(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // The view paints every pixel of what is exposed itself (its background, then the picture):
    // nothing beneath it is painted first, which would only be painted over.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setCornerWidget(new QSizeGrip(this));
}

void ImageViewer::setBitmap(const QImage& image, const QImage& reduction)
{
    mBitmap = image;
    mReduced = reduction;
    updateScrollRanges();
    viewport()->update();
}

void ImageViewer::releaseBitmap()
{
    mBitmap = QImage();
    mReduced = QImage();
}

void ImageViewer::setBitmapScale(float scale)
{
    scale = std::clamp(scale, kMinScale, kMaxScale);
    if (std::fabs(scale - mScale) < 0.0001f)
        return;
    mScale = scale;
    if (mScale >= kCachedReductionBelow || mReduced.size() != shownSize())
        mReduced = QImage();
    mCorner.reset();
    updateScrollRanges();
    horizontalScrollBar()->setValue(horizontalScrollBar()->maximum() / 2);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum() / 2);
    viewport()->update();
}

void ImageViewer::bestFit()
{
    if (mBitmap.isNull())
        return;
    // The whole area, as it is once the picture fits and no scroll bar is shown.
    setBitmapScale(bestFitScale(mBitmap.size(), maximumViewportSize()));
}

void ImageViewer::fitWidth()
{
    if (mBitmap.isNull())
        return;
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    setBitmapScale(fitWidthScale(mBitmap.size(), maximumViewportSize(), scrollBar));
}

void ImageViewer::scrollByPage(int direction)
{
    scrollBy(0, -float(direction) * 0.9f * float(viewport()->height()));
}

void ImageViewer::scrollBy(float dx, float dy)
{
    mCorner.reset();
    // QScrollBar::setValue keeps each position within its range.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - int(std::lround(dx)));
    verticalScrollBar()->setValue(verticalScrollBar()->value() - int(std::lround(dy)));
}

void ImageViewer::scrollToCorner(Qt::Corner corner)
{
    mCorner = corner;
    keepCorner();
}

void ImageViewer::keepCorner()
{
    if (!mCorner)
        return;
    const bool right = *mCorner == Qt::TopRightCorner || *mCorner == Qt::BottomRightCorner;
    const bool bottom = *mCorner == Qt::BottomLeftCorner || *mCorner == Qt::BottomRightCorner;
    mPlacing = true;
    horizontalScrollBar()->setValue(right ? horizontalScrollBar()->maximum() : 0);
    verticalScrollBar()->setValue(bottom ? verticalScrollBar()->maximum() : 0);
    mPlacing = false;
}

QSize ImageViewer::shownSize() const
{
    if (mBitmap.isNull())
        return {};
    return shownSizeAt(mBitmap.size(), mScale);
}

void ImageViewer::updateScrollRanges()
{
    const QSize shown = shownSize();
    // A picture that fits the whole area needs no scroll bar: ranged against the area left
    // beside scroll bars still shown, it would keep them, and itself a few pixels under them.
    const QSize whole = maximumViewportSize();
    const QSize area
        = shown.width() <= whole.width() && shown.height() <= whole.height() ? whole : viewport()->size();
    mPlacing = true; // a position kept within a smaller range is no scroll of the user's
    horizontalScrollBar()->setRange(0, std::max(0, shown.width() - area.width()));
    verticalScrollBar()->setRange(0, std::max(0, shown.height() - area.height()));
    mPlacing = false;
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setPageStep(area.height());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    keepCorner();
}

QPoint ImageViewer::pictureOrigin() const
{
    const QSize shown = shownSize();
    const QSize area = viewport()->size();
    const int x
        = shown.width() < area.width() ? (area.width() - shown.width()) / 2 : -horizontalScrollBar()->value();
    const int y = shown.height() < area.height() ? (area.height() - shown.height()) / 2
                                                 : -verticalScrollBar()->value();
    return { x, y };
}

const QImage& ImageViewer::reducedBitmap()
{
    // Area averaging over every source pixel, unlike the bilinear sampling of a scaled draw.
    const QSize shown = shownSize();
    if (mReduced.size() != shown) {
        mReduced = QImage(); // gone before the new one is made
        mReduced = areaReduced(mBitmap, shown);
    }
    return mReduced;
}

void ImageViewer::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect exposed = event->rect();
    // The background shows around the picture and through its transparent parts.
    painter.fillRect(exposed, viewport()->palette().brush(viewport()->backgroundRole()));
    if (mBitmap.isNull())
        return;
    const QPoint origin = pictureOrigin();

    if (mScale < kCachedReductionBelow) {
        const QImage& reduced = reducedBitmap();
        if (!reduced.isNull()) {
            const QRect part = exposed.translated(-origin).intersected(reduced.rect());
            if (!part.isEmpty())
                painter.drawImage(part.topLeft() + origin, reduced, part);
            return;
        }
        // No memory for the reduction: fall back to a direct scaled draw below.
    }
    if (mScale == 1.0f) {
        const QRect part = exposed.translated(-origin).intersected(mBitmap.rect());
        if (!part.isEmpty())
            painter.drawImage(part.topLeft() + origin, mBitmap, part);
        return;
    }
    // Enlarged (or reduced without a cache): map the exposed part back to the picture, with a
    // pixel of margin for the filter, and draw just that.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const double s = mScale;
    const QRectF wanted((exposed.left() - origin.x()) / s - 1, (exposed.top() - origin.y()) / s - 1,
        exposed.width() / s + 2, exposed.height() / s + 2);
    const QRectF source = wanted.intersected(QRectF(mBitmap.rect()));
    if (source.isEmpty())
        return;
    const QRectF target(origin.x() + source.left() * s, origin.y() + source.top() * s, source.width() * s,
        source.height() * s);
    painter.setClipRect(exposed);
    painter.drawImage(target, mBitmap, source);
}

void ImageViewer::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRanges();
}

void ImageViewer::scrollContentsBy(int dx, int dy)
{
    if (!mPlacing)
        mCorner.reset(); // the user moved a scroll bar
    // Shift what is already on screen and paint only the strip that comes into view.
    viewport()->scroll(dx, dy);
}

void ImageViewer::mousePressEvent(QMouseEvent* event)
{
    emit mousePressed(event->button(), event->modifiers(), event->position());
}

void ImageViewer::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMoved(event->modifiers(), event->position());
}

void ImageViewer::mouseReleaseEvent(QMouseEvent* event)
{
    emit mouseReleased(event->button(), event->modifiers(), event->position());
}

void ImageViewer::mouseDoubleClickEvent(QMouseEvent* event)
{
    emit mousePressed(event->button(), event->modifiers(), event->position());
    emit doubleClicked(event->button());
}

void ImageViewer::wheelEvent(QWheelEvent* event)
{
    // Qt reports a vertical turn made with Alt held as a horizontal one.
    const QPoint delta = event->angleDelta();
    emit wheelTurned(event->modifiers(), delta.y() != 0 ? delta.y() : delta.x());
    event->accept();
}

void ImageViewer::keyPressEvent(QKeyEvent* event)
{
    // Arrow and page keys turn pages in this viewer; leave them to the window.
    event->ignore();
}

void ImageViewer::dragEnterEvent(QDragEnterEvent* event)
{
    emit dragMoved(event);
}

void ImageViewer::dragMoveEvent(QDragMoveEvent* event)
{
    emit dragMoved(event);
}

void ImageViewer::dropEvent(QDropEvent* event)
{
    emit dropped(event);
}

} // namespace duofolio
