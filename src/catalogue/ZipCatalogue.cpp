// SPDX-License-Identifier: MIT
#include "catalogue/ZipCatalogue.h"

#include "base/Error.h"
#include "catalogue/EntryExtractor.h"
#include "catalogue/ZipCheck.h"
#include "catalogue/ZipReader.h"
#include "setup/ViewerState.h"

#include <QCoreApplication>
#include <algorithm>
#include <memory>

namespace duofolio {

QString ZipCatalogue::extensionOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0 || name.indexOf(u'/', dot) >= 0 || name.indexOf(u'\\', dot) >= 0)
        return {};
    return name.mid(dot);
}

QString ZipCatalogue::noPicturesMessage(const QString& archivePath)
{
    return QCoreApplication::translate("ZipCatalogue", "画像がありません: %1").arg(archivePath);
}

bool ZipCatalogue::isImageName(const QString& name)
{
    const QString ext = extensionOf(name);
    for (const QString& image : gazoExts)
        if (ext == image)
            return true;
    return false;
}

int ZipCatalogue::Listing::itemsWithin(int entryCount) const
{
    return int(std::lower_bound(entries.begin(), entries.end(), entryCount) - entries.begin());
}

ZipCatalogue::Listing ZipCatalogue::list(const ZipReader& reader)
{
    Listing listing;
    for (int i = 0; i < reader.count(); ++i) {
        if (isImageName(reader.name(i)) && !reader.entry(i).symbolicLink) {
            listing.items.append(reader.name(i));
            listing.entries.push_back(i);
        }
    }
    return listing;
}

QString ZipCatalogue::copyPathOf(const ZipReader& reader, int index, const QString& tempFolder)
{
    return EntryExtractor::copyPath(tempFolder, reader.name(reader.indexOf(reader.name(index))));
}

CatalogueResult ZipCatalogue::build(const QString& archivePath, const QString& tempFolder)
{
    CatalogueResult result;
    auto reader = std::make_shared<ZipReader>();
    try {
        reader->open(archivePath);
    } catch (const Error& e) {
        result.error = e.message();
        return result;
    }
    const Listing listing = list(*reader);
    ZipCheck check(reader, tempFolder);
    check.start();
    check.waitForEnd();
    result.items = listing.items.mid(0, listing.itemsWithin(check.checked()));
    result.lastCopyPath = check.lastCopyPath();
    result.error = check.error();
    return result;
}

} // namespace duofolio
