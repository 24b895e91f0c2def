// SPDX-License-Identifier: MIT
#include "display/ImageViewer.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace duofolio {

ImageViewer::ImageViewer(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

void ImageViewer::setBitmap(const QImage& image)
{
    mBitmap = image;
    updateScrollRanges();
    viewport()->update();
}

void ImageViewer::setBitmapScale(float scale)
{
    scale = std::clamp(scale, 0.01f, 10.0f);
    if (std::fabs(scale - mScale) < 0.0001f)
        return;
    mScale = scale;
    updateScrollRanges();
    horizontalScrollBar()->setValue(horizontalScrollBar()->maximum() / 2);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum() / 2);
    viewport()->update();
}

void ImageViewer::bestFit()
{
    if (mBitmap.isNull())
        return;
    const QSize area = viewport()->size();
    const float fit
        = std::min({ 1.0f, float(area.width()) / mBitmap.width(), float(area.height()) / mBitmap.height() });
    setBitmapScale(fit);
}

void ImageViewer::scrollBy(float dx, float dy)
{
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(std::lround(dx)));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + int(std::lround(dy)));
}

void ImageViewer::updateScrollRanges()
{
    const QSize shown(int(std::ceil(mBitmap.width() * mScale)), int(std::ceil(mBitmap.height() * mScale)));
    const QSize area = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, shown.width() - area.width()));
    verticalScrollBar()->setRange(0, std::max(0, shown.height() - area.height()));
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setPageStep(area.height());
}

void ImageViewer::paintEvent(QPaintEvent*)
{
    if (mBitmap.isNull())
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF shown(mBitmap.width() * mScale, mBitmap.height() * mScale);
    const QSize area = viewport()->size();
    const qreal x
        = shown.width() < area.width() ? (area.width() - shown.width()) / 2 : -horizontalScrollBar()->value();
    const qreal y = shown.height() < area.height() ? (area.height() - shown.height()) / 2
                                                   : -verticalScrollBar()->value();
    painter.drawImage(QRectF(QPointF(x, y), shown), mBitmap);
}

void ImageViewer::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRanges();
}

void ImageViewer::mousePressEvent(QMouseEvent* event)
{
    emit mousePressed(event->button(), event->modifiers(), event->position());
    QAbstractScrollArea::mousePressEvent(event);
}

void ImageViewer::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMoved(event->modifiers(), event->position());
}

void ImageViewer::mouseReleaseEvent(QMouseEvent* event)
{
    emit mouseReleased(event->button(), event->modifiers(), event->position());
}

void ImageViewer::wheelEvent(QWheelEvent* event)
{
    emit wheelTurned(event->modifiers(), event->angleDelta().y());
    event->accept();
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
