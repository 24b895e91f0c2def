// SPDX-License-Identifier: MIT
#include "display/StatusText.h"

#include "display/ScaleText.h"

#include <QCoreApplication>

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
    const int page = index + 1; // an expression as the count would hide the text from lupdate
    return QCoreApplication::translate("StatusText", "%n枚目", nullptr, page);
}

QString zoomLabelText(float scale)
{
    return zoomLabelText().append(scaleText(scale));
}

QString zoomLabelText()
{
    return QCoreApplication::translate("StatusText", "倍率=");
}

} // namespace duofolio
