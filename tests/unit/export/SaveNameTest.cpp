// SPDX-License-Identifier: MIT
#include "export/SaveName.h"

#include <gtest/gtest.h>

using namespace duofolio;

TEST(SaveName, NameWithoutLastExtensionAndTheProposal)
{
    const QString longTail = QStringLiteral(".") + QString(1200, QLatin1Char('x'));
    struct Row {
        QString shown, nomi;
    } rows[] = {
        { "p001.jpg", "p001" },
        { "a.b.c.png", "a.b.c" },
        { "noext", "noext" },
        { "", "" },
        { ".hidden", "" },
        { "trailing.", "trailing" },
        { QStringLiteral("第1巻.jpeg"), QStringLiteral("第1巻") },
        // at most 999 characters go: the dot and the next 998
        { "big" + longTail, "big" + QString(1200 - 998, QLatin1Char('x')) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shown.left(40).toStdString());
        EXPECT_EQ(getFilmeiNomi(row.shown), row.nomi);
        EXPECT_EQ(saveProposal(row.shown), QStringLiteral("SAVE_") + row.nomi);
    }
}
