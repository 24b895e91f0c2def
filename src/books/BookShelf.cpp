// SPDX-License-Identifier: MIT
#include "books/BookShelf.h"

#include "catalogue/MaskFilter.h"
#include "catalogue/NaturalOrder.h"
#include "setup/StartupRules.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace duofolio {
namespace {

struct Candidate {
    QString name;
    bool isDir = false;
};

} // namespace

BookShelf::BookShelf(QString masks)
    : mMasks(std::move(masks))
{
}

QString BookShelf::neighbour(const QString& book, int step) const
{
    const QString clean = QDir::cleanPath(book);
    const QString folder = StartupRules::folderOf(clean);
    const QString own = clean.mid(folder.size() + (folder.endsWith(u'/') ? 0 : 1));
    if (own.isEmpty())
        return {};
    QList<Candidate> candidates;
    const QDir::Filters filter = QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::System;
    for (QDirIterator it(folder, filter); it.hasNext();) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = info.fileName();
        if (!name.startsWith(u'.'))
            candidates.append({ name, info.isDir() });
    }
    std::sort(candidates.begin(), candidates.end(),
        [](const Candidate& a, const Candidate& b) { return NaturalOrder::less(a.name, b.name); });
    // Where the book stands, or would stand were it still there.
    const auto at = std::lower_bound(candidates.cbegin(), candidates.cend(), own,
        [](const Candidate& c, const QString& name) { return NaturalOrder::less(c.name, name); });
    qsizetype i = at - candidates.cbegin();
    if (step > 0 && i < candidates.size() && candidates[i].name == own)
        ++i;
    if (step < 0)
        --i;
    for (; i >= 0 && i < candidates.size(); i += step > 0 ? 1 : -1) {
        if (isBook(folder, candidates[i].name, candidates[i].isDir))
            return QDir(folder).filePath(candidates[i].name);
    }
    return {};
}

bool BookShelf::isBook(const QString& folder, const QString& name, bool isDir) const
{
    if (isDir)
        return holdsPicture(QDir(folder).filePath(name));
    return StartupRules::isZipArchiveName(name) || StartupRules::isPackedArchiveName(name);
}

bool BookShelf::holdsPicture(const QString& folder) const
{
    const MaskFilter filter(mMasks);
    QSet<QString> seen; // folders entered, by their real path: a link cycle is entered once
    QStringList waiting { folder };
    while (!waiting.isEmpty()) {
        const QString current = waiting.takeFirst();
        const QString real = QFileInfo(current).canonicalFilePath();
        if (real.isEmpty() || seen.contains(real))
            continue;
        seen.insert(real);
        for (QDirIterator it(current, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
             it.hasNext();) {
            it.next();
            const QFileInfo info = it.fileInfo();
            if (info.isDir())
                waiting << info.filePath();
            else if (filter.accepts(info.fileName()))
                return true;
        }
    }
    return false;
}

} // namespace duofolio
