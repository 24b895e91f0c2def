// SPDX-License-Identifier: MIT
#include "export/SaveName.h"

namespace duofolio {

QString getFilmeiNomi(const QString& s)
{
    const qsizetype dot = s.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return s;
    return QString(s).remove(dot, 999);
}

QString saveProposal(const QString& shownFileName)
{
    return QStringLiteral("SAVE_") + getFilmeiNomi(shownFileName);
}

} // namespace duofolio
