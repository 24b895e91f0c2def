// SPDX-License-Identifier: MIT
#include "display/StatusText.h"

#include "display/ScaleText.h"

namespace duofolio {

QString fileNamePart(const QString& text)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char(':'))
            return text.mid(i + 1);
    }
    return text;
}

QString pictureSizeText(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

QString pageNumberText(int index)
{
    return QString::number(index + 1) + QStringLiteral("枚目");
}

QString zoomLabelText(float scale)
{
    return QStringLiteral("倍率=") + scaleText(scale);
}

} // namespace duofolio
