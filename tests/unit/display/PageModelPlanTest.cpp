// SPDX-License-Identifier: MIT
// The page model's spread plan on real books: the pages' sizes read from their headers by each
// kind of source (no decode), turns and selections through the plan, the plan corrected as
// sizes come without moving the page on screen, and the read ahead following the plan.
#include "catalogue/FolderSource.h"
#include "catalogue/KeptSource.h"
#include "catalogue/SourceHooks.h"
#include "catalogue/ZipSource.h"
#include "display/PageModel.h"
#include "support/BookFixtures.h"
#include "support/TestSupport.h"
#include "support/ZipTestSupport.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace duofolio;
using duofolio::test::ScratchDir;

namespace {

const QSize kNarrow(30, 40);
const QSize kWide(80, 40);

QString text(const Spread& spread, int count)
{
    return spread.pages == 2 ? QStringLiteral("%1|%2").arg(spread.first).arg(spread.second(count))
                             : QString::number(spread.first);
}

// The spreads met turning forward from the first page until the turn wraps.
QString turnedThrough(PageModel& model)
{
    QStringList shown;
    model.select(0);
    do {
        shown << text(model.plan().spreadAt(model.selected()), model.count());
        model.turn(2, +1);
    } while (model.selected() > 0 && shown.size() <= model.count());
    return shown.join(u' ');
}

class PageModelPlanTest : public testing::Test {
protected:
    void SetUp() override { configureImageLoading(); }

    // The book's pages, 'n' narrow and 'W' wide, as PNG files p0.png, p1.png, ...
    QStringList writeBook(const char* shapes)
    {
        QStringList files;
        for (int i = 0; shapes[i]; ++i) {
            const QSize size = shapes[i] == 'W' ? kWide : kNarrow;
            files << dir.file(QStringLiteral("book/p%1.png").arg(i));
            test::writeImage(
                files.last(), size.width(), size.height(), QColor::fromHsv(i * 40 % 360, 255, 255));
        }
        return files;
    }
    QString zipOf(const QStringList& files)
    {
        QStringList args { "-q", "-j", "book.zip" };
        args << files;
        EXPECT_EQ(test::runTool("zip", args, dir.path()), 0);
        return dir.file("book.zip");
    }
    // Waits for the sizes the source reads in the background until `done`.
    static void waitForSizes(PageSource& source, const std::function<bool()>& done)
    {
        QSignalSpy known(&source, &PageSource::sizesKnown);
        while (!done())
            ASSERT_TRUE(known.wait(30000)) << "the sizes never came";
    }
    static bool allKnown(const PageSource& source)
    {
        for (int slot = 0; slot < source.count(); ++slot)
            if (!source.sizes()->at(slot))
                return false;
        return true;
    }
    void planFor(std::shared_ptr<PageSource> book, SpreadOptions options = { false, true })
    {
        test::listBook(model, book, book->names());
        model.setPageMode(kModeR);
        model.setSpreadOptions(options);
    }

    ScratchDir dir;
    PageModel model;
};

} // namespace

TEST_F(PageModelPlanTest, EachKindOfBookReadsItsPagesSizesFromTheirHeadersWithoutADecode)
{
    const QStringList files = writeBook("nnWnnn");
    const QString zip = zipOf(files);
    QStringList names;
    for (const QString& file : files)
        names << QFileInfo(file).fileName();
    const struct {
        const char* kind;
        std::shared_ptr<PageSource> book;
    } books[] = {
        { "folder", std::make_shared<FolderSource>(dir.file("book"), QStringLiteral("*.png")) },
        { "zip", std::make_shared<ZipSource>(zip, dir.file("temp"), SourceHooks {}) },
        { "kept", std::make_shared<KeptSource>(zip, names, files) },
    };
    for (const auto& row : books) {
        SCOPED_TRACE(row.kind);
        PageSource& book = *row.book;
        book.list();
        book.checkListed();
        ASSERT_EQ(book.count(), 6);
        planFor(row.book);
        EXPECT_EQ(turnedThrough(model), "0|1 2|3 4|5") << "nothing known yet: paired as usual";
        book.start();
        waitForSizes(book, [&] { return allKnown(book); });
        for (int slot = 0; slot < 6; ++slot)
            EXPECT_EQ(book.sizes()->at(slot), slot == 2 ? kWide : kNarrow) << slot;
        EXPECT_EQ(turnedThrough(model), "0|1 2 3|4 5");
        EXPECT_EQ(model.counts().reads(), 0) << "the sizes cost no decode";
        model.setBook(nullptr);
    }
}

TEST_F(PageModelPlanTest, TurnsMoveThroughThePlanAndTheOnePageStepShiftsThePairing)
{
    planFor(test::folderBook(dir.path(), writeBook("nnnnnnnn")), { true, false });
    EXPECT_EQ(turnedThrough(model), "0 1|2 3|4 5|6 7");
    model.select(2); // inside 1|2: that spread
    EXPECT_EQ(model.selected(), 1);
    EXPECT_EQ(model.lastOfSpread(1), 2);
    model.turn(1, +1); // one page on: 2|3, and the pairing from there
    EXPECT_EQ(model.selected(), 2);
    EXPECT_EQ(model.anchor(), 2);
    model.turn(2, +1);
    EXPECT_EQ(model.selected(), 4);
    EXPECT_EQ(text(model.plan().spreadAt(4), 8), "4|5");
    model.turn(2, -1);
    model.turn(2, -1);
    EXPECT_EQ(model.selected(), 1) << "before the shift the page stands alone";
    model.turn(2, -1);
    model.turn(2, -1);
    EXPECT_EQ(model.selected(), 6) << "back from the cover: the last spread, 6|7 since the shift";
    model.turn(1, -1);
    EXPECT_EQ(model.selected(), 5);
    EXPECT_EQ(text(model.plan().spreadAt(5), 8), "5|6");
    EXPECT_EQ(text(model.plan().spreadAt(7), 8), "7");

    // Both options off: the plain pairing, a turn of two from wherever the user is.
    model.setSpreadOptions({});
    model.select(3);
    EXPECT_EQ(model.selected(), 3);
    model.turn(2, +1);
    EXPECT_EQ(model.selected(), 5);
    model.turn(1, +1);
    EXPECT_EQ(model.selected(), 6);
    EXPECT_EQ(model.shownSpreadAt(7).pair.second, 0) << "the last page with the first";
}

TEST_F(PageModelPlanTest, ATurnLeavesTheBookOnlyFromItsFirstOrLastSpread)
{
    // Where a turn goes into the book beside this one: past the plan's ends, not the page
    // count's. Cover alone on 7 pages: 0 1|2 3|4 5|6; on 8: 0 1|2 3|4 5|6 7.
    const struct {
        const char* shapes;
        SpreadOptions options;
        int selected, pages, direction, leaves, lastStart;
    } cases[] = {
        { "nnnnnnn", { true, false }, 5, 2, +1, +1, 5 }, // last spread 5|6
        { "nnnnnnn", { true, false }, 3, 2, +1, 0, 5 },
        { "nnnnnnn", { true, false }, 0, 2, -1, -1, 5 }, // the cover
        { "nnnnnnn", { true, false }, 1, 2, -1, 0, 5 },
        { "nnnnnnnn", { true, false }, 7, 2, +1, +1, 7 }, // a last page alone
        { "nnnnnnnn", { true, false }, 5, 2, +1, 0, 7 },
        { "nnnnnnnn", { true, false }, 6, 1, +1, 0, 7 }, // one page on stays inside
        { "nnnnnnnn", { true, false }, 7, 1, +1, +1, 7 },
        { "nnnnnnn", {}, 5, 2, +1, +1, 6 }, // plain pairing: by the step from where the reader is
        { "nnnnnnn", {}, 4, 2, +1, 0, 6 },
        { "nnnnnnn", {}, 1, 2, -1, -1, 6 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shapes << " cover " << c.options.coverAlone << " at "
                                        << c.selected << " by " << c.pages * c.direction);
        ScratchDir own;
        QStringList files;
        for (int i = 0; c.shapes[i]; ++i) {
            files << own.file(QStringLiteral("p%1.png").arg(i));
            test::writeImage(files.last(), kNarrow.width(), kNarrow.height(), Qt::white);
        }
        planFor(test::folderBook(own.path(), files), c.options);
        model.select(c.selected);
        EXPECT_EQ(model.turnWraps(c.pages, c.direction), c.leaves);
        EXPECT_EQ(model.lastSpreadStart(), c.lastStart);
        model.setBook(nullptr);
    }
}

TEST_F(PageModelPlanTest, SizesThatComeCorrectThePlanWithoutMovingThePageShown)
{
    // A book whose sizes nobody reads ahead: the decodes tell them.
    const QStringList files = writeBook("nnWnnnn");
    auto book = test::folderBook(dir.path(), files);
    planFor(book);
    model.select(4);
    ASSERT_EQ(text(model.plan().spreadAt(4), 7), "4|5");
    QSignalSpy changed(&model, &PageModel::planChanged);
    // Page 2 decoded: wide. Paired from the first page, 4 would now be the second page of 3|4.
    model.pagesOf(model.shownSpreadAt(2).pair, true);
    ASSERT_TRUE(changed.wait(30000));
    EXPECT_EQ(model.selected(), 4);
    EXPECT_EQ(model.anchor(), 4);
    EXPECT_EQ(text(model.plan().spreadAt(4), 7), "4|5");
    EXPECT_EQ(turnedThrough(model), "0|1 2 3 4|5 6");
    EXPECT_EQ(book->sizes()->at(2), kWide);
}

TEST_F(PageModelPlanTest, TheReadAheadFollowsThePlan)
{
    auto book = test::folderBook(dir.path(), writeBook("nnWnnn"));
    for (int slot = 0; slot < 6; ++slot)
        book->sizes()->note(slot, slot == 2 ? kWide : kNarrow, PageSizes::Header);
    planFor(book);
    model.select(0);
    model.pagesOf(model.shownSpreadAt(0).pair, true);
    model.readAround(0, kModeR, PageModel::SpreadStyle {});
    model.readAhead().waitIdle();
    // After 0|1 comes 2 alone (not 2|3); before it, past the start, 5 alone (not 4|5).
    EXPECT_TRUE(model.cache().contains(2));
    EXPECT_TRUE(model.cache().contains(5));
    EXPECT_FALSE(model.cache().contains(3));
    EXPECT_FALSE(model.cache().contains(4));
    const PageModel::ShownSpread alone = model.shownSpreadAt(2);
    EXPECT_TRUE(alone.single());
    EXPECT_EQ(alone.pair.first, 2);
}
