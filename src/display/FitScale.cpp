// SPDX-License-Identifier: MIT
#include "display/FitScale.h"

#include <algorithm>
#include <cmath>

namespace duofolio {

float bestFitScale(QSize picture, QSize area)
{
    if (picture.isEmpty() || (picture.width() <= area.width() && picture.height() <= area.height()))
        return 1.0f;
    const float scale = std::min(
        float(area.width()) / float(picture.width()), float(area.height()) / float(picture.height()));
    return std::clamp(scale, kMinViewScale, kMaxViewScale);
}

float fitWidthScale(QSize picture, QSize area, int scrollBarWidth)
{
    if (picture.isEmpty() || area.isEmpty())
        return 1.0f;
    const auto across = [&](int width) {
        return std::clamp(float(width) / float(picture.width()), kMinViewScale, kMaxViewScale);
    };
    const float whole = across(area.width());
    // Taller than the area at that width: the scroll bar takes its part of the width.
    if (shownSizeAt(picture, whole).height() <= area.height())
        return whole;
    return across(std::max(1, area.width() - scrollBarWidth));
}

QSize shownSizeAt(QSize picture, float scale)
{
    if (picture.isEmpty())
        return {};
    const auto side
        = [scale](int length) { return std::max(1, int(std::lround(double(length) * double(scale)))); };
    return { side(picture.width()), side(picture.height()) };
}

QImage areaReduced(const QImage& picture, QSize size)
{
    QImage reduced = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!reduced.isNull() && reduced.format() != QImage::Format_ARGB32_Premultiplied)
        reduced.convertTo(QImage::Format_ARGB32_Premultiplied);
    return reduced;
}

} // namespace duofolio
