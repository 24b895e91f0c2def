// SPDX-License-Identifier: MIT
#include "thumbs/window/ThumbImage.h"

#include <QMouseEvent>
#include <QPainter>

namespace duofolio {

ThumbImage::ThumbImage(QWidget* parent)
    : QLabel(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void ThumbImage::paintEvent(QPaintEvent*)
{
    const QPixmap picture = pixmap();
    if (picture.isNull())
        return;
    const QSize fitted = picture.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, picture);
}

void ThumbImage::mousePressEvent(QMouseEvent* event)
{
    mPressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ThumbImage::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click
        = mPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    mPressed = false;
    event->accept();
    if (click)
        emit clicked();
}

} // namespace duofolio
