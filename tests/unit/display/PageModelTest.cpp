// SPDX-License-Identifier: MIT
#include "display/PageModel.h"

#include "display/CacheBudget.h"

#include "base/Error.h"
#include "catalogue/FolderSource.h"
#include "catalogue/KeptSource.h"
#include "catalogue/SourceHooks.h"
#include "catalogue/TempCopy.h"
#include "catalogue/ZipReader.h"
#include "catalogue/ZipSource.h"
#include "support/TestSupport.h"
#include "support/ZipTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace duofolio;
using duofolio::test::ScratchDir;

namespace {

QRgb colourOf(int i)
{
    return QColor::fromHsv((i * 36) % 360, 255, 255).rgb();
}

// The message a failure throws, or an empty text.
template <class F> QString errorOf(F&& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.message();
    }
    return {};
}

class PageModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        configureImageLoading();
        for (int i = 0; i < 10; ++i)
            writePage(i, colourOf(i));
    }

    QString pagePath(int i) const { return dir.file(QStringLiteral("book/p%1.png").arg(i)); }
    void writePage(int i, QRgb colour, QSize size = QSize(30, 40))
    {
        test::writeImage(pagePath(i), size.width(), size.height(), QColor(colour));
    }
    QStringList folderNames(int n) const
    {
        QStringList names;
        for (int i = 0; i < n; ++i)
            names << pagePath(i);
        return names;
    }

    // An archive written by zip (Info-ZIP) of the book folder's files, named book/<file>.
    QString zipBook(const QStringList& files, const QStringList& options = {})
    {
        QFile::remove(dir.file("book.zip"));
        QStringList args = options;
        args << "-q"
             << "book.zip";
        for (const QString& f : files)
            args << "book/" + f;
        EXPECT_EQ(test::runTool("zip", args, dir.path()), 0);
        return dir.file("book.zip");
    }
    QString temp() const { return dir.file("app/temp"); }

    // The books as an open lists them: the archive (its one reader opened), the folder's pages.
    std::shared_ptr<PageSource> zipSource(const QString& zip)
    {
        auto source = std::make_shared<ZipSource>(zip, temp(), SourceHooks {});
        source->list();
        source->checkListed();
        return source;
    }
    std::shared_ptr<PageSource> folderSource() { return FolderSource::listed(dir.file("book"), folderNames(10)); }

    ScratchDir dir;
    PageModel model;
};

} // namespace

TEST_F(PageModelTest, AnArchiveListReadsThroughOneReaderInMemoryAndReopensItWhenTheArchiveChanges)
{
    const QString zip = zipBook({ "p0.png", "p1.png", "p2.png" });
    model.setBook(zipSource(zip));
    model.setNames({ "book/p0.png", "book/p1.png", "book/p2.png" });
    for (int i = 0; i < 3; ++i) {
        model.refresh(); // as each display asks
        EXPECT_EQ(model.page(i).pixel(1, 1), colourOf(i));
    }
    EXPECT_EQ(model.counts().archiveOpens, 1);
    EXPECT_EQ(model.counts().shownReads, 3);
    EXPECT_EQ(model.source().kind, PageSource::Archive);
    EXPECT_EQ(model.source().path, zip);
    EXPECT_FALSE(QFileInfo::exists(temp())) << "pages are read in memory: no copy is written";

    const struct {
        const char* change;
        std::function<void()> apply;
        QRgb page0;
    } rows[] = {
        { "rewritten with another first page",
            [&] {
                writePage(0, qRgb(10, 20, 30), QSize(31, 40));
                zipBook({ "p0.png", "p1.png", "p2.png" });
            },
            qRgb(10, 20, 30) },
        { "the same size, a later time",
            [&] {
                struct stat st;
                ASSERT_EQ(::stat(QFile::encodeName(zip).constData(), &st), 0);
                const struct timespec times[2]
                    = { st.st_atim, { st.st_mtim.tv_sec + 5, st.st_mtim.tv_nsec } };
                ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(zip).constData(), times, 0), 0);
            },
            qRgb(10, 20, 30) },
    };
    int opens = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.change);
        row.apply();
        const int reads = model.counts().shownReads;
        model.refresh();
        EXPECT_EQ(model.counts().archiveOpens, ++opens);
        EXPECT_EQ(model.page(0).pixel(1, 1), row.page0);
        EXPECT_EQ(model.counts().shownReads, reads + 1) << "the pages of the old archive are dropped";
        model.refresh();
        EXPECT_EQ(model.counts().archiveOpens, opens) << "unchanged: the reader stays open";
    }

    // An archive that has gone fails as a fresh open would.
    QFile::remove(zip);
    ZipReader fresh;
    const QString expected = errorOf([&] { fresh.open(zip); });
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(errorOf([&] { model.refresh(); }), expected);
    EXPECT_EQ(model.cache().count(), 0);
}

TEST_F(PageModelTest, AFolderPageChangedOnDiskIsReadAgain)
{
    model.setBook(folderSource());
    model.setNames(folderNames(3));
    EXPECT_EQ(model.page(0).pixel(1, 1), colourOf(0));
    EXPECT_EQ(model.page(0).pixel(1, 1), colourOf(0));
    EXPECT_EQ(model.counts().shownReads, 1);

    writePage(0, qRgb(1, 2, 3), QSize(33, 40));
    EXPECT_EQ(model.page(0).pixel(1, 1), qRgb(1, 2, 3));
    EXPECT_EQ(model.counts().shownReads, 2);

    QFile::remove(pagePath(0));
    EXPECT_EQ(errorOf([&] { model.page(0); }), errorOf([&] { loadPage(pagePath(0)); }));
}

TEST_F(PageModelTest, ADamagedPageReadAheadIsNotKeptAndFailsWhenShownAsAFreshReadWould)
{
    test::writeBytes(dir.file("book/broken.png"), "not a picture");
    // p5.png stored, then one byte of its picture data changed: its CRC no longer matches.
    QByteArray bytes;
    {
        zipBook({ "p0.png", "p1.png", "broken.png", "p5.png" }, { "-0" });
        QFile file(dir.file("book.zip"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        bytes = file.readAll();
    }
    const qsizetype local = test::localHeaderAt(bytes, "book/p5.png");
    ASSERT_GE(local, 0);
    const qsizetype data = local + 30 + test::get16(bytes, local + 26) + test::get16(bytes, local + 28);
    bytes[data + 20] = char(bytes[data + 20] ^ 0x55);
    test::writeBytes(dir.file("crc.zip"), bytes);

    // What showing the page reports when it is read from scratch, through a copy on disk.
    const auto freshZipError = [&](const QString& zip, const QString& entry) {
        return errorOf([&] {
            const TempCopy copy(zip, entry, dir.file("fresh"));
            loadPage(copy.path(), entry);
        });
    };
    const struct {
        const char* name;
        bool zip;
        QString archive;
        QStringList names;
        QString expected;
    } rows[] = {
        { "folder, not a picture", false, {}, { pagePath(0), pagePath(1), dir.file("book/broken.png") },
            errorOf([&] { loadPage(dir.file("book/broken.png")); }) },
        { "zip, not a picture", true, dir.file("crc.zip"),
            { "book/p0.png", "book/p1.png", "book/broken.png" },
            freshZipError(dir.file("crc.zip"), "book/broken.png") },
        { "zip, damaged data", true, dir.file("crc.zip"), { "book/p0.png", "book/p1.png", "book/p5.png" },
            freshZipError(dir.file("crc.zip"), "book/p5.png") },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.expected.isEmpty());
        model.setBook(row.zip ? zipSource(row.archive) : folderSource());
        model.setNames(row.names);
        const PagePictures shown = model.pagesOf(model.pairAt(0, kModeT), false);
        EXPECT_EQ(shown.first.pixel(1, 1), colourOf(0));
        const int before = model.counts().readAheadReads;
        model.readAround(0, kModeT); // the next page (1) and the previous one (2, the damaged one)
        model.readAhead().waitIdle();
        EXPECT_EQ(model.counts().readAheadReads, before + 2);
        EXPECT_TRUE(model.cache().contains(1));
        EXPECT_FALSE(model.cache().contains(2)) << "a page that failed is not kept";
        EXPECT_EQ(errorOf([&] { model.page(2); }), row.expected);
        EXPECT_EQ(errorOf([&] { model.pagesOf(model.pairAt(1, kModeR), true); }), row.expected)
            << "a pair holding it fails the same way";
    }
    EXPECT_FALSE(QFileInfo::exists(temp()));
}

TEST_F(PageModelTest, ReadsAheadTheNextSpreadInTheReadingDirectionAndThePreviousOne)
{
    model.setBook(folderSource());
    model.setNames(folderNames(10));
    model.readAhead().setHeld(true);
    const struct {
        int selected;
        PageMode mode;
        std::vector<int> queued; // most wanted first
    } rows[] = {
        { 4, kModeR, { 6, 7, 2, 3 } }, { 2, kModeR, { 0, 1, 4, 5 } }, // went back: the previous spread first
        { 4, kModeR, { 6, 7, 2, 3 } }, { 4, kModeL, { 7, 6, 3, 2 } }, // in mode L the pair is exchanged
        { 9, kModeR, { 1, 7, 8 } }, // 9 pairs with 0; past the end lands on 0, on screen already
        { 0, kModeT, { 1, 9 } }, // 9 to 0 is one step forward
        { 0, kModeR, { 2, 3, 9 } }, // back from 0 lands on 9, which pairs with 0
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "page " << row.selected << " mode " << row.mode);
        model.readAround(row.selected, row.mode);
        EXPECT_EQ(model.readAhead().pending(), row.queued);
    }
    model.readAhead().setHeld(false);
    model.readAhead().waitIdle();
    EXPECT_EQ(model.counts().readAheadReads, 3);
    EXPECT_EQ(model.counts().shownReads, 0);
    for (int i : { 2, 3, 9 })
        EXPECT_TRUE(model.cache().contains(i)) << i;
    EXPECT_EQ(model.page(9).pixel(1, 1), colourOf(9));
    EXPECT_EQ(model.counts().shownReads, 0) << "a page read ahead is shown from memory";

    model.readAround(2, kModeR); // on screen 2 and 3, kept: only 4, 5 and 0, 1 are read
    model.readAhead().waitIdle();
    EXPECT_EQ(model.counts().readAheadReads, 7);
}

TEST_F(PageModelTest, ANewListDropsTheKeptPagesTheReadsAheadAndTheArchiveReader)
{
    const QString zip = zipBook({ "p0.png", "p1.png", "p2.png", "p3.png" });
    model.setBook(zipSource(zip));
    model.setNames({ "book/p0.png", "book/p1.png", "book/p2.png", "book/p3.png" });
    model.setSelected(0);
    model.pagesOf(model.pair(kModeR), true);
    model.readAhead().setHeld(true);
    model.readAround(0, kModeR);
    ASSERT_EQ(model.cache().count(), 2);
    ASSERT_FALSE(model.readAhead().pending().empty());

    model.setNames({ "book/p3.png" });
    EXPECT_EQ(model.selected(), -1);
    EXPECT_EQ(model.cache().count(), 0);
    EXPECT_TRUE(model.readAhead().pending().empty());
    model.readAhead().setHeld(false);
    model.setBook(zipSource(zip)); // the next list's book
    EXPECT_EQ(model.counts().archiveOpens, 2) << "one reader per list";
    EXPECT_EQ(model.page(0).pixel(1, 1), colourOf(3));
}

TEST_F(PageModelTest, KeptPagesAreReadFromTheirCopiesByListOrderAndReadAgainWhenACopyChanges)
{
    // An archive unpacked into copies: the entry "book/p1.png" twice (two copies of one name),
    // listed in archive order and in another order.
    const QStringList entries = { "book/p1.png", "book/p0.png", "book/p1.png", "book/p2.png" };
    const QStringList copies = { pagePath(1), pagePath(0), pagePath(5), pagePath(2) };
    const struct {
        const char* order;
        QStringList names;
        std::vector<int> pages; // the page (colour) each list index shows
    } rows[] = {
        { "archive order", entries, { 1, 0, 5, 2 } },
        { "sorted", { "book/p0.png", "book/p1.png", "book/p1.png", "book/p2.png" }, { 0, 1, 5, 2 } },
    };
    const auto kept = std::make_shared<KeptSource>(dir.file("book.cb7"), entries, copies);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.order);
        model.setNames(row.names);
        model.setBook(kept);
        EXPECT_EQ(model.source().kind, PageSource::Kept);
        EXPECT_EQ(model.source().path, dir.file("book.cb7"));
        for (int i = 0; i < model.count(); ++i) {
            EXPECT_EQ(model.fileOf(i), pagePath(row.pages[size_t(i)])) << i;
            EXPECT_EQ(model.page(i).pixel(1, 1), colourOf(row.pages[size_t(i)])) << i;
        }
        EXPECT_EQ(model.fileOf(4), QString());
    }
    const int reads = model.counts().shownReads;
    model.setBook(kept);
    EXPECT_EQ(model.page(0).pixel(1, 1), colourOf(0));
    EXPECT_EQ(model.counts().shownReads, reads) << "the same kept pages: still in memory";

    // Read ahead from the copies, as for a folder.
    model.readAround(0, kModeR);
    model.readAhead().waitIdle();
    EXPECT_TRUE(model.cache().contains(2));
    EXPECT_TRUE(model.cache().contains(3));

    // A copy changed on disk is read again; one gone fails naming the entry, as a page does.
    writePage(2, qRgb(7, 8, 9), QSize(32, 40));
    EXPECT_EQ(model.page(3).pixel(1, 1), qRgb(7, 8, 9));
    QFile::remove(pagePath(2));
    const QString gone = errorOf([&] { model.page(3); });
    EXPECT_EQ(gone, errorOf([&] { loadPage(pagePath(2), "book/p2.png"); }));
    EXPECT_TRUE(gone.contains("book/p2.png")) << gone.toStdString();

    // Another source drops the kept pages.
    model.setNames(folderNames(2));
    model.setBook(folderSource());
    EXPECT_EQ(model.fileOf(1), pagePath(1));
    EXPECT_EQ(model.cache().count(), 0);
    model.setNames({ "book/p1.png" });
    model.setBook(zipSource(zipBook({ "p1.png" })));
    EXPECT_EQ(model.fileOf(0), QString()) << "a ZIP entry has no file of its own";
}

// A spread composed ahead for a place whose recipe has since changed (another mode, another
// arrangement) lends its memory to the spread composed there now: the old picture is not held
// beside the new one, past the budget.
TEST_F(PageModelTest, ASpreadComposedAgainForItsPlaceReusesTheMemoryOfTheStaleOne)
{
    const auto styleOf = [](Arrangement habaTaka) {
        PageModel::SpreadStyle style;
        style.habaTaka = habaTaka;
        return style;
    };
    const struct {
        const char* change;
        PageMode mode;
        Arrangement habaTaka;
    } rows[] = {
        { "mode L", kModeL, kArrangeW },
        { "arrangement H, pages of one height", kModeR, kArrangeH },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.change);
        model.setBook(folderSource());
        model.setNames(folderNames(10));
        model.readAround(0, kModeR, styleOf(kArrangeW));
        model.readAhead().waitIdle();
        const uchar* before = nullptr;
        {
            const std::optional<SpreadPicture> ahead = model.cache().findSpread(2);
            ASSERT_TRUE(ahead.has_value());
            ASSERT_EQ(ahead->recipe.pageMode, kModeR);
            before = ahead->picture.constBits();
        }

        model.readAround(0, row.mode, styleOf(row.habaTaka));
        model.readAhead().waitIdle();
        const std::optional<SpreadPicture> again = model.cache().findSpread(2);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->recipe.pageMode, row.mode);
        EXPECT_EQ(again->recipe.habaTaka, row.habaTaka);
        EXPECT_EQ(again->picture.constBits(), before) << "composed into the stale spread's memory";
        const PagePair pair = model.pairAt(2, row.mode);
        EXPECT_EQ(again->picture.pixel(1, 1), colourOf(pair.second)) << "bmapL at the left edge";
        EXPECT_EQ(again->picture.pixel(31, 1), colourOf(pair.first));
    }
}

// Reading forward, the spread behind the reader keeps only its composed picture: its pages go
// once it is composed, and the spread that leaves the screen stays composed for its place; what
// no longer stands around the reader goes at once.
TEST_F(PageModelTest, PagesBehindTheReaderGoAndTheSpreadLeavingTheScreenStaysComposed)
{
    model.setBook(folderSource());
    model.setNames(folderNames(10));
    model.setPageMode(kModeR);
    const PageModel::SpreadStyle style;
    model.pagesOf(model.pairAt(0, kModeR), true);
    model.readAround(0, kModeR, style);
    model.readAhead().waitIdle();
    for (int i : { 0, 1, 2, 3 })
        EXPECT_TRUE(model.cache().contains(i)) << i;
    // Back from 0 lands on 9, which pairs with 0.
    EXPECT_FALSE(model.cache().contains(9)) << "behind: composed, then let go";
    ASSERT_TRUE(model.cache().findSpread(9).has_value());
    EXPECT_EQ(model.readyRecipe(9, kArrangeW), model.cache().findSpread(9)->recipe)
        << "still known by the pages it was composed of";

    // A turn as the window makes it: the spread composed ahead goes on screen.
    const auto turnTo = [&](int start) {
        std::optional<SpreadPicture> shown = model.takeReady(start, kArrangeW);
        EXPECT_TRUE(shown.has_value()) << start;
        if (!shown)
            return QImage();
        const SpreadRecipe& r = shown->recipe;
        model.composedSpread() = { r.right, r.left, r.pageMode, r.habaTaka, shown->picture.cacheKey(), start };
        return shown->picture;
    };
    QImage onScreen = turnTo(2);
    int reads = model.counts().reads();
    model.readAround(2, kModeR, style);
    model.readAhead().waitIdle();
    EXPECT_EQ(model.counts().reads(), reads + 2) << "only the next spread's pages";
    EXPECT_FALSE(model.cache().contains(0)) << "behind the reader once composed";
    EXPECT_FALSE(model.cache().contains(1));
    EXPECT_TRUE(model.cache().findSpread(0).has_value());
    EXPECT_FALSE(model.cache().findSpread(9).has_value()) << "no longer around the reader";
    EXPECT_EQ(model.cache().spreadCount(), 2);

    const uchar* leaving = onScreen.constBits();
    const QImage next = turnTo(4);
    model.composedSpread().start = 2; // what keepLeaving finds is the picture that leaves
    model.composedSpread().spread = onScreen.cacheKey();
    const SpreadRecipe leavingRecipe = *model.readyRecipe(2, kArrangeW);
    model.keepLeaving(std::move(onScreen), QImage());
    reads = model.counts().reads();
    model.readAround(4, kModeR, style);
    model.readAhead().waitIdle();
    EXPECT_EQ(model.counts().reads(), reads + 2) << "the spread behind is not composed again";
    const std::optional<SpreadPicture> behind = model.cache().findSpread(2);
    ASSERT_TRUE(behind.has_value());
    EXPECT_EQ(behind->picture.constBits(), leaving) << "the very picture that left the screen";
    EXPECT_EQ(behind->recipe, leavingRecipe);
    for (int i : { 0, 1, 2, 3 })
        EXPECT_FALSE(model.cache().contains(i)) << i;
    for (int i : { 4, 5, 6, 7 })
        EXPECT_TRUE(model.cache().contains(i)) << i;
    EXPECT_FALSE(model.cache().findSpread(0).has_value());
    EXPECT_FALSE(next.isNull());
}

// With room for no more than the spreads around the reader and a pair of pages in hand, reading
// forward keeps the spread behind and the one ahead composed: the pages of a spread composed
// already (the one on screen, the one ahead) make way first, never a spread.
TEST_F(PageModelTest, PagesOfComposedSpreadsMakeWayBeforeAnySpread)
{
    model.setBook(folderSource());
    model.setNames(folderNames(10));
    model.setPageMode(kModeR);
    model.setCacheBudgetSetting(1); // fixed: not sized by need
    const PageModel::SpreadStyle style;
    const PagePictures first = model.pagesOf(model.pairAt(0, kModeR), true);
    const qint64 spread = 2 * first.first.sizeInBytes();
    // On screen (outside the cache), behind, ahead, and the pages being read.
    model.cache().setBudget(4 * spread);

    QImage onScreen = composeSpread(first.first, first.second, kModeR, kArrangeW);
    const auto show = [&](const QImage& picture, const SpreadRecipe& r, int start) {
        model.composedSpread() = { r.right, r.left, r.pageMode, r.habaTaka, picture.cacheKey(), start };
        model.setOnScreen(PageCache::costOf(picture));
        model.readAround(start, kModeR, style);
        model.readAhead().waitIdle();
    };
    show(onScreen, { first.first.cacheKey(), first.second.cacheKey(), kModeR, kArrangeW }, 0);
    for (const int start : { 2, 4, 6 }) {
        SCOPED_TRACE(start);
        std::optional<SpreadPicture> next = model.takeReady(start, kArrangeW);
        ASSERT_TRUE(next.has_value()) << "composed ahead";
        model.keepLeaving(std::move(onScreen), QImage()); // stays composed behind the reader
        onScreen = next->picture;
        const int reads = model.counts().reads();
        show(onScreen, next->recipe, start);
        EXPECT_EQ(model.counts().reads(), reads + 2) << "the next spread's pages only";
        EXPECT_TRUE(model.cache().findSpread(start - 2).has_value()) << "behind";
        EXPECT_TRUE(model.cache().findSpread(start + 2).has_value()) << "ahead";
        EXPECT_LE(model.cache().bytes() + spread, model.cache().budget());
    }
}

// The automatic budget follows what the book needs as its pages are read; a budget set in the
// settings stays whatever the pages.
TEST_F(PageModelTest, TheBudgetFollowsThePagesReadUnlessTheSettingsSetIt)
{
    constexpr qint64 kMiB = qint64(1) << 20;
    const QSize large(1000, 1000); // 4,000,000 bytes decoded
    for (int i : { 0, 1 })
        writePage(i, colourOf(i), large);
    const qint64 page = qint64(large.width()) * large.height() * 4;

    EXPECT_EQ(model.cache().budget(), kSmallestCacheBudget) << "nothing read yet";
    model.setBook(folderSource());
    model.setNames(folderNames(10));
    model.page(2);
    EXPECT_EQ(model.cache().budget(), kSmallestCacheBudget) << "small pages";
    model.page(0);
    const qint64 need = cacheBudgetForNeed({ page, 0, 0, PageModel::kReadAheadDepth });
    EXPECT_EQ(model.cache().budget(), need);
    EXPECT_TRUE(model.cache().contains(0)) << "the budget grew before the page was kept";

    model.setCacheBudgetSetting(300);
    EXPECT_EQ(model.cache().budget(), 300 * kMiB);
    model.setCacheBudgetSetting(0);
    EXPECT_EQ(model.cache().budget(), 0);
    model.page(1);
    EXPECT_EQ(model.cache().budget(), 0) << "the settings' budget stays";
    EXPECT_EQ(model.cache().count(), 0);

    model.setCacheBudgetSetting(-1);
    EXPECT_EQ(model.cache().budget(), need) << "automatic again, from what was met";
    model.setNames(folderNames(10)); // a new list: its need is learnt anew
    EXPECT_EQ(model.cache().budget(), kSmallestCacheBudget);
}
