// SPDX-License-Identifier: MIT
#include "input/SlideInterval.h"

#include <QCoreApplication>
#include <climits>
#include <cmath>

namespace duofolio {

int roundHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    if (whole >= double(INT_MAX))
        return INT_MAX;
    if (whole <= double(INT_MIN))
        return INT_MIN;
    return static_cast<int>(whole);
}

int slideIntervalMs(double seconds)
{
    return roundHalfEven(seconds * 1000.0);
}

QString slideIntervalText(double seconds)
{
    if (seconds == std::trunc(seconds) && std::abs(seconds) < 1e9)
        return QCoreApplication::translate("SlideInterval", "%n秒間隔", nullptr, int(seconds));
    // General notation with up to 15 significant digits.
    return QCoreApplication::translate("SlideInterval", "%1秒間隔").arg(QString::number(seconds, 'g', 15));
}

} // namespace duofolio
