// SPDX-License-Identifier: MIT
#include "setup/ViewerState.h"

namespace duofolio {

QString buildMaskList(const QStringList& exts)
{
    QString masks;
    for (qsizetype i = 0; i < exts.size(); ++i) {
        masks += "*" + exts[i];
        if (i + 1 < exts.size())
            masks += ";";
    }
    return masks;
}

QString buildOpenFilter(const QStringList& exts, const QStringList& archiveExts)
{
    QString filter = "ALL|*.*|";
    for (const QString& ext : exts + archiveExts)
        filter += ext + "|*" + ext + "|";
    return filter;
}

bool archiveOrderActs(const ViewerState& st, int listed)
{
    const bool archive = st.filOrZip == kZipArchive || st.filOrZip == kPackedArchive;
    // archiveItems is the last archive's list: the list shown is it only when their sizes agree.
    return archive && listed > 0 && listed == st.archiveItems.size();
}

} // namespace duofolio
