// SPDX-License-Identifier: MIT
#include "books/BookRecord.h"

#include <QDir>
#include <QStringList>
#include <cstdlib>

namespace duofolio {

int BookRecord::pageIn(const QStringList& names) const
{
    if (names.isEmpty())
        return -1;
    if (names.value(page) == pageName)
        return page;
    int nearest = -1;
    for (int i = names.indexOf(pageName); i >= 0; i = names.indexOf(pageName, i + 1)) {
        if (nearest < 0 || std::abs(i - page) < std::abs(nearest - page))
            nearest = i;
    }
    if (nearest >= 0)
        return nearest;
    return qBound(0, page, int(names.size()) - 1);
}

QString BookRecord::displayName() const
{
    const QString clean = QDir::cleanPath(key.path);
    const QString name = clean.section(u'/', -1);
    return name.isEmpty() ? clean : name;
}

} // namespace duofolio
