// SPDX-License-Identifier: MIT
#include "display/SpreadComposer.h"

#include "base/Error.h"
#include "base/Types.h"
#include "display/PictureMemory.h"

#include <QCoreApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace duofolio {

namespace {

FloatRect rectOf(long double left, long double right, long double bottom)
{
    return { float(left), 0.0f, float(right), float(bottom) };
}

// s = taller height / shorter height: the dividend is the spread's height as a float, the
// division runs at extended precision and the quotient is kept as a float.
float heightRatio(int tallHeight, int shortHeight)
{
    return float(static_cast<long double>(float(tallHeight)) / static_cast<long double>(shortHeight));
}

// Round to the nearest integer, an exact half to the even neighbour.
qint64 roundHalfEven(long double x)
{
    return qint64(std::nearbyintl(x));
}

// True when the page lands on whole pixels at its own size: a plain row copy will do.
bool isPlainCopy(const FloatRect& dest, QSize page)
{
    return dest.left == std::floor(dest.left) && dest.top == 0.0f && dest.width() == float(page.width())
        && dest.height() == float(page.height());
}

void copyRows(QImage& spread, const QImage& page, int x)
{
    const qsizetype rowBytes = qsizetype(page.width()) * 4;
    for (int y = 0; y < page.height(); ++y)
        std::memcpy(spread.scanLine(y) + qsizetype(x) * 4, page.constScanLine(y), rowBytes);
}

void clearBelow(QImage& spread, int x, int width, int fromY)
{
    for (int y = fromY; y < spread.height(); ++y)
        std::memset(spread.scanLine(y) + qsizetype(x) * 4, 0, qsizetype(width) * 4);
}

QImage premultiplied(const QImage& page)
{
    return page.format() == QImage::Format_ARGB32_Premultiplied
        ? page
        : page.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

SpreadGeometry spreadGeometry(QSize right, QSize left, PageMode pageMode, Arrangement habaTaka)
{
    SpreadGeometry g;
    g.drawRight = !right.isEmpty();
    g.drawLeft = pageMode != kModeT && !left.isEmpty();
    const int wR = g.drawRight ? right.width() : 0, hR = g.drawRight ? right.height() : 0;
    const int wL = g.drawLeft ? left.width() : 0, hL = g.drawLeft ? left.height() : 0;
    g.height = std::max(hR, hL);

    if (habaTaka != kArrangeH || !g.drawLeft || !g.drawRight) {
        // Own sizes side by side; also the single page, and a pair with an empty page.
        g.width = wR + wL;
        g.leftDest = rectOf(0, wL, hL);
        g.rightDest = rectOf(wL, static_cast<long double>(wL) + wR, hR);
    } else if (hR > hL) {
        g.scale = heightRatio(g.height, hL);
        const long double wLs = static_cast<long double>(wL) * g.scale;
        g.width = int(std::min<qint64>(wR + roundHalfEven(wLs), INT_MAX));
        g.leftDest = rectOf(0, wLs, static_cast<long double>(hL) * g.scale);
        g.rightDest = rectOf(wLs, wLs + wR, hR);
    } else {
        g.scale = heightRatio(g.height, hR);
        const long double wRs = static_cast<long double>(wR) * g.scale;
        g.width = int(std::min<qint64>(roundHalfEven(wRs) + wL, INT_MAX));
        g.leftDest = rectOf(0, wL, hL);
        g.rightDest = rectOf(wL, wL + wRs, static_cast<long double>(hR) * g.scale);
    }
    return g;
}

std::optional<QRect> plainPlace(const FloatRect& dest, QSize page)
{
    if (page.isEmpty() || !isPlainCopy(dest, page))
        return std::nullopt;
    return QRect(QPoint(int(dest.left), 0), page);
}

void checkSpreadSize(const SpreadGeometry& g)
{
    if (g.width > kMaxSpreadSide || g.height > kMaxSpreadSide
        || qint64(g.width) * g.height > kMaxSpreadPixels)
        throw Error(
            QCoreApplication::translate("SpreadComposer", "見開き画像が大きすぎます: %1 x %2 ピクセル")
                .arg(g.width)
                .arg(g.height));
}

QImage composeSpread(
    const QImage& right, const QImage& left, PageMode pageMode, Arrangement habaTaka, QImage recycled)
{
    const SpreadGeometry g = spreadGeometry(right.size(), left.size(), pageMode, habaTaka);
    if (g.width <= 0 || g.height <= 0)
        return {};
    checkSpreadSize(g);

    // Not zero-filled here: the pages and the strips cleared below cover every pixel.
    const bool reusable = recycled.size() == QSize(g.width, g.height)
        && recycled.format() == QImage::Format_ARGB32_Premultiplied && recycled.isDetached();
    if (!reusable)
        recycled = QImage(); // gone before the new one is made
    QImage spread = reusable ? std::move(recycled)
                             : newPicture(QSize(g.width, g.height), QImage::Format_ARGB32_Premultiplied);
    if (spread.isNull())
        throw Error(QCoreApplication::translate(
            "SpreadComposer", "見開き画像を作るメモリが足りません: %1 x %2 ピクセル")
                        .arg(g.width)
                        .arg(g.height));

    const QImage r = g.drawRight ? premultiplied(right) : QImage();
    const QImage l = g.drawLeft ? premultiplied(left) : QImage();
    if ((g.drawRight && r.isNull()) || (g.drawLeft && l.isNull()))
        throw Error(QCoreApplication::translate(
            "SpreadComposer", "見開き画像を作るメモリが足りません: %1 x %2 ピクセル")
                        .arg(g.width)
                        .arg(g.height));

    const bool plain = (!g.drawRight || isPlainCopy(g.rightDest, r.size()))
        && (!g.drawLeft || isPlainCopy(g.leftDest, l.size()));
    if (plain) {
        const int wL = g.drawLeft ? l.width() : 0;
        if (g.drawLeft)
            copyRows(spread, l, 0);
        clearBelow(spread, 0, wL, g.drawLeft ? l.height() : 0);
        if (g.drawRight)
            copyRows(spread, r, wL);
        clearBelow(spread, wL, g.width - wL, g.drawRight ? r.height() : 0);
        return spread;
    }

    spread.fill(Qt::transparent);
    QPainter painter(&spread);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const auto draw = [&painter](const QImage& page, const FloatRect& d) {
        painter.drawImage(QRectF(double(d.left), double(d.top), double(d.right) - double(d.left),
                              double(d.bottom) - double(d.top)),
            page, QRectF(page.rect()));
    };
    if (g.drawRight)
        draw(r, g.rightDest);
    if (g.drawLeft)
        draw(l, g.leftDest);
    painter.end();
    return spread;
}

} // namespace duofolio
