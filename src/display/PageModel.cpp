// SPDX-License-Identifier: MIT
#include "display/PageModel.h"

#include "base/Error.h"
#include "catalogue/MemoryCopy.h"
#include "catalogue/TempCopy.h"
#include "catalogue/ZipReader.h"
#include "input/PageWrap.h"

#include <QHash>
#include <algorithm>
#include <unistd.h>

namespace duofolio {

PageModel::PageModel()
    : mCache(defaultCacheBudget())
{
}

PageModel::~PageModel()
{
    mReadAhead.dropAll();
    mReadAhead.waitIdle();
}

namespace {

constexpr qint64 kMiB = qint64(1) << 20;

qint64 machineMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    return pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 0;
}

} // namespace

qint64 PageModel::defaultCacheBudget()
{
    return std::clamp(machineMemory() / 4, 64 * kMiB, 1024 * kMiB);
}

qint64 PageModel::cacheBudgetFor(int budgetMiB)
{
    if (budgetMiB < 0)
        return defaultCacheBudget();
    const qint64 asked = qint64(budgetMiB) * kMiB;
    const qint64 memory = machineMemory();
    return memory > 0 ? std::min(asked, memory) : asked;
}

void PageModel::setNames(const QStringList& names)
{
    mNames = names;
    mSelected = -1;
    mLastAround = -1;
    mBackward = false;
    mArchive.reset();
    mSource.stamp = {};
    mapKeptFiles();
    dropPages();
}

void PageModel::setSelected(int index)
{
    mSelected = index >= 0 && index < count() ? index : -1;
}

PagePair PageModel::pairAt(int first, PageMode pageMode) const
{
    return pagePair(first, count(), pageMode);
}

void PageModel::useFolder(const QString& folder)
{
    if (mSource.kind == PageSource::Folder && mSource.path == folder)
        return;
    mArchive.reset();
    dropKeptPages();
    mSource = { PageSource::Folder, folder, {} };
    dropPages();
}

void PageModel::useArchive(const QString& path, const QString& tempFolder)
{
    mTempFolder = tempFolder;
    const FileStamp now = FileStamp::of(path);
    if (mArchive && mSource.kind == PageSource::Archive && mSource.path == path && now.exists()
        && now == mSource.stamp)
        return;
    // A new archive, or this one changed on disk (or vanished): what was read from it is stale.
    mArchive.reset();
    dropKeptPages();
    mSource = { PageSource::Archive, path, {} };
    dropPages();
    auto reader = std::make_shared<ZipReader>();
    ++mArchiveOpens;
    reader->open(path);
    mArchive = std::move(reader);
    mSource.stamp = now;
}

void PageModel::useKeptPages(const QString& path, const QStringList& entryNames, const QStringList& files)
{
    if (mSource.kind == PageSource::Kept && mSource.path == path && mKeptNames == entryNames
        && mKeptFiles == files)
        return;
    mArchive.reset();
    mSource = { PageSource::Kept, path, {} };
    mKeptNames = entryNames;
    mKeptFiles = files;
    mapKeptFiles();
    dropPages();
}

QString PageModel::fileOf(int index) const
{
    if (index < 0 || index >= count())
        return {};
    switch (mSource.kind) {
    case PageSource::Folder:
        return mNames.at(index);
    case PageSource::Kept:
        return mFileOfIndex.value(index);
    default:
        return {};
    }
}

void PageModel::dropKeptPages()
{
    mKeptNames.clear();
    mKeptFiles.clear();
    mFileOfIndex.clear();
}

void PageModel::mapKeptFiles()
{
    mFileOfIndex.clear();
    if (mSource.kind != PageSource::Kept)
        return;
    // Each name's copies in archive order; the list takes them in turn, so an entry listed
    // twice shows each of its copies once.
    QHash<QString, QStringList> copies;
    for (qsizetype i = 0; i < mKeptNames.size() && i < mKeptFiles.size(); ++i)
        copies[mKeptNames.at(i)].append(mKeptFiles.at(i));
    QHash<QString, int> taken;
    mFileOfIndex.reserve(mNames.size());
    for (const QString& name : mNames) {
        const QStringList& files = copies.value(name);
        int& next = taken[name];
        mFileOfIndex.append(files.value(next));
        if (next + 1 < files.size())
            ++next;
    }
}

void PageModel::dropPages()
{
    mReadAhead.dropAll();
    mCache.clear();
    mLargestPage = 0;
    mComposed = {};
}

PageModel::Counts PageModel::counts() const
{
    return { mShownReads.load(), mReadAheadReads.load(), mArchiveOpens.load() };
}

PageModel::Task PageModel::taskFor(int index) const
{
    Task task;
    task.index = index;
    task.name = name(index);
    task.kept = mSource.kind == PageSource::Kept;
    task.file = fileOf(index);
    task.fromArchive = mSource.kind == PageSource::Archive;
    task.archivePath = task.fromArchive ? mSource.path : QString();
    task.archive = task.fromArchive ? mArchive : nullptr;
    task.tempFolder = mTempFolder;
    task.generation = mCache.generation();
    return task;
}

QImage PageModel::page(int index)
{
    mCache.setWanted({ index });
    return fetch(taskFor(index));
}

PagePictures PageModel::pagesOf(PagePair pair, bool both)
{
    mCache.setWanted(both ? std::vector<int> { pair.first, pair.second } : std::vector<int> { pair.first });
    const Task first = taskFor(pair.first);
    if (!both)
        return { fetch(first), QImage() };
    if (pair.first == pair.second) {
        const QImage image = fetch(first);
        return { image, image };
    }
    const Task second = taskFor(pair.second);
    return loadPagesTogether([&] { return fetch(first); }, [&] { return fetch(second); });
}

QImage PageModel::fetch(const Task& task)
{
    if (auto kept = keptPage(task))
        return *kept;
    if (mReadAhead.settle(task.index)) {
        if (auto kept = keptPage(task))
            return *kept;
    }
    return readAndKeep(task, false);
}

std::optional<QImage> PageModel::keptPage(const Task& task)
{
    const std::optional<PageCache::Page> kept = mCache.find(task.index);
    if (!kept)
        return std::nullopt;
    // An archive's pages are checked by the archive's stamp; a folder page by its own file's.
    if (!task.fromArchive && kept->stamp != FileStamp::of(task.file)) {
        mCache.remove(task.index);
        return std::nullopt;
    }
    return kept->image;
}

QImage PageModel::readAndKeep(const Task& task, bool readAhead)
{
    // Room for a page as large as the largest one so far, before it is read: the kept pages and
    // the one in hand stay within the budget together. A page read ahead that would find no
    // room is not read at all.
    if (!mCache.makeRoom(mLargestPage.load(), task.index, readAhead) && readAhead)
        return {};
    ++(readAhead ? mReadAheadReads : mShownReads);
    const FileStamp stamp = task.fromArchive ? FileStamp() : FileStamp::of(task.file);
    const QImage image = read(task);
    const qint64 cost = PageCache::costOf(image);
    qint64 largest = mLargestPage.load();
    while (cost > largest && !mLargestPage.compare_exchange_weak(largest, cost)) { }
    mCache.insert(task.generation, task.index, { image, stamp }, readAhead);
    return image;
}

QImage PageModel::read(const Task& task)
{
    if (task.kept) {
        if (task.file.isEmpty())
            throw Error(QStringLiteral("展開した画像がありません: %1").arg(task.name));
        return loadPage(task.file, task.name); // errors name the entry, as for a ZIP
    }
    if (!task.fromArchive)
        return loadPage(task.name);
    if (!task.archive)
        throw Error(QStringLiteral("ZIP ファイルを開けません: %1").arg(task.archivePath));
    const int index = task.archive->find(task.name);
    if (const auto copy = MemoryCopy::make(*task.archive, index))
        return loadPage(copy->path(), task.name);
    const TempCopy copy(*task.archive, task.name, task.tempFolder);
    return loadPage(copy.path(), task.name);
}

void PageModel::readAround(int selected, PageMode pageMode)
{
    const bool usable = mSource.kind == PageSource::Folder || mSource.kind == PageSource::Kept
        || (mSource.kind == PageSource::Archive && mArchive);
    if (!usable || selected < 0 || selected >= count() || mCache.budget() == 0) {
        mReadAhead.dropAll();
        return;
    }
    // The way the user went last: a step back (or a wrap from the first page to the last)
    // reads the previous spread first.
    if (mLastAround >= 0 && mLastAround != selected)
        mBackward = (selected - mLastAround + count()) % count() > count() / 2;
    mLastAround = selected;
    const bool backward = mBackward;

    // The pages wanted, most wanted first: on screen, the next spread, the previous one.
    const int step = pageStepForMode(pageMode);
    const int next = wrapPageIndex(selected, step, +1, count());
    const int previous = wrapPageIndex(selected, step, -1, count());
    std::vector<int> wanted;
    for (const int start :
        backward ? std::array { selected, previous, next } : std::array { selected, next, previous }) {
        const PagePair pair = pairAt(start, pageMode);
        for (const int index : { pair.first, pair.second }) {
            if ((pageMode == kModeT && index != pair.first)
                || std::find(wanted.begin(), wanted.end(), index) != wanted.end())
                continue;
            wanted.push_back(index);
        }
    }
    mCache.setWanted(wanted);
    const PagePair shown = pairAt(selected, pageMode);
    const size_t onScreen = pageMode == kModeT || shown.first == shown.second ? 1 : 2;
    std::vector<std::pair<int, ReadAhead::Job>> jobs;
    for (size_t i = onScreen; i < wanted.size(); ++i) {
        if (mCache.contains(wanted[i]))
            continue;
        jobs.emplace_back(wanted[i], [this, task = taskFor(wanted[i])] {
            if (task.generation == mCache.generation() && !mCache.contains(task.index))
                readAndKeep(task, true);
        });
    }
    mReadAhead.want(std::move(jobs));
}

} // namespace duofolio
