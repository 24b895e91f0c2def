// SPDX-License-Identifier: MIT
#include "display/ScaleText.h"

#include <QLocale>

namespace duofolio {

QString scaleText(float scale)
{
    QString text = QString::number(double(scale), 'g', 15);
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return text.left(5);
}

} // namespace duofolio
