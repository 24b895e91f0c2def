// SPDX-License-Identifier: MIT
#include "setup/ViewerState.h"

#include <QCoreApplication>

namespace duofolio {

ModelList::operator const QStringList&() const
{
    static const QStringList none;
    return mModel->source().followsNaturalOrder() == mForArchives ? mModel->listed() : none;
}

ViewerState::ViewerState(PageModel& pages)
    : fileArray(pages, false)
    , archiveItems(pages, true)
    , gazoBan(pages, &PageModel::shown, &PageModel::setShown)
    , pageMode(pages, &PageModel::pageMode, &PageModel::setPageMode)
    , habaTaka(pages, &PageModel::arrangement, &PageModel::setArrangement)
    , fitOn(pages, &PageModel::fit, &PageModel::setFit)
{
}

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
    QString filter = QCoreApplication::translate("ViewerState", "ALL") + "|*.*|";
    for (const QString& ext : exts + archiveExts)
        filter += ext + "|*" + ext + "|";
    return filter;
}

} // namespace duofolio
