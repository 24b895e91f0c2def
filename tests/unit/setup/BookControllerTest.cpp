// SPDX-License-Identifier: MIT
// The book controller on the page model, behind a view that only records what it is told: an
// open's list and first page, the work's progress, its cut keeping the page shown with its
// error reported, and a wait for a page not kept yet, woken by the pass.
#include "setup/BookController.h"

#include "display/PageModel.h"
#include "setup/BookView.h"
#include "support/TestSupport.h"
#include "support/ZipTestSupport.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

using namespace duofolio;
using namespace duofolio::test;

namespace {

// What the controller told the window.
class RecordingView : public BookView {
public:
    QString caption() const override { return captionText; }
    void setCaption(const QString& text) override { captionText = text; }
    void showProgress(const QString& text) override { progress << text; }
    void rememberShown() override { ++remembered; }
    void restoreShown() override { ++restored; }
    void showKeptAt(int index, int count) override { keptAt = { index, count }; }
    void showSpreadAgain() override { ++shownAgain; }
    void thumbnailsChanged() override { ++thumbnails; }
    void thumbnailsReset() override { }
    void readAround() override { ++readArounds; }
    void setWaiting(bool on) override { waiting.push_back(on); }
    void report(const QString& error) override { reports << error; }

    QString captionText = QStringLiteral("before");
    QStringList progress, reports;
    int remembered = 0, restored = 0, shownAgain = 0, thumbnails = 0, readArounds = 0;
    std::pair<int, int> keptAt { -1, -1 };
    std::vector<bool> waiting;
};

// Runs the event loop until `done` holds, at most a generous while.
template <class F> bool runUntil(F done)
{
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    look.start(5);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

QStringList pageNames(int count)
{
    QStringList names;
    for (int n = 0; n < count; ++n)
        names << QStringLiteral("p%1.png").arg(n);
    return names;
}

} // namespace

TEST(BookController, AZipsCheckCutsTheListAtTheDamageKeepingThePageShownAndReportsIt)
{
    ScratchDir dir;
    std::vector<RawEntry> entries;
    for (const QString& name : pageNames(8))
        entries.push_back({ name.toUtf8(), sampleBytes(3000, uint32_t(entries.size())), 8, 0, name == "p5.png" });
    writeZip(dir.file("book.zip"), entries);

    PageModel pages;
    pages.setPageMode(kModeR);
    RecordingView view;
    BookController book(pages, view);
    HeldZipCheck held(3); // the first spread's entries pass; the check waits at the fourth
    SourceHooks hooks;
    hooks.zipCheckGate = held.gate();
    book.setHooks(hooks);
    book.open({ dir.file("book.zip"), false, {}, dir.file("temp") }, false);

    EXPECT_EQ(pages.names(), pageNames(8));
    EXPECT_EQ(pages.selected(), 0);
    EXPECT_EQ(pages.shown(), 0);
    EXPECT_EQ(view.remembered, 1);
    EXPECT_EQ(view.captionText, dir.file("temp/p7.png")) << "the last entry's copy, as the catalogue leaves it";
    ASSERT_FALSE(view.progress.isEmpty());
    EXPECT_TRUE(view.progress.last().startsWith(QStringLiteral("確認中"))) << view.progress.last().toStdString();

    pages.select(2); // the user turns on, and the page shows
    pages.setShown(2);
    held.release();
    ASSERT_TRUE(runUntil([&] { return !view.reports.isEmpty(); }));
    EXPECT_EQ(pages.names(), pageNames(5));
    EXPECT_EQ(pages.listed(), pageNames(5));
    EXPECT_EQ(pages.selected(), 2);
    EXPECT_EQ(view.keptAt, std::make_pair(2, 5));
    EXPECT_EQ(view.restored, 0);
    EXPECT_EQ(view.progress.last(), QString()) << "the progress is hidden";
    EXPECT_EQ(view.captionText, dir.file("temp/p4.png")) << "the last page that stands";
    ASSERT_EQ(view.reports.size(), 1);
    EXPECT_TRUE(view.reports[0].contains("p5.png")) << view.reports[0].toStdString();
}

TEST(BookController, AWaitForAnUnpackedPageIsWokenByThePassAndEndsAtAClose)
{
    ScratchDir dir;
    for (const QString& name : pageNames(6))
        writeImage(dir.file("src/" + name), 10, 10);
    ASSERT_EQ(runTool("bsdtar", QStringList { "-cf", dir.file("book.cbt") } + pageNames(6), dir.file("src")), 0);

    PageModel pages;
    pages.setPageMode(kModeR);
    RecordingView view;
    BookController book(pages, view);
    HeldUnpacking held(2);
    SourceHooks hooks;
    hooks.unpackGate = held.gate();
    book.setHooks(hooks);
    book.open({ dir.file("book.cbt"), false, {}, dir.file("temp") }, false);
    ASSERT_EQ(pages.names(), pageNames(6));
    EXPECT_TRUE(pages.isAvailable(1));
    EXPECT_FALSE(pages.isAvailable(4));

    // Woken by the pass: the page kept, the wait is over.
    const size_t waitsBefore = view.waiting.size(); // the open's own
    bool waitingSeen = false;
    QTimer::singleShot(0, [&] {
        waitingSeen = book.isWaiting();
        held.release();
    });
    EXPECT_TRUE(book.waitForPages({ 4, 5 }));
    EXPECT_TRUE(waitingSeen);
    EXPECT_EQ(std::vector<bool>(view.waiting.begin() + long(waitsBefore), view.waiting.end()),
        (std::vector { true, false }));

    // A close: the book goes, and its private folder with it.
    ASSERT_FALSE(filesBelow(dir.file("temp")).isEmpty());
    book.close();
    EXPECT_EQ(pages.count(), 0);
    EXPECT_TRUE(runUntil([&] { return filesBelow(dir.file("temp")).isEmpty(); }));
    EXPECT_TRUE(view.reports.isEmpty());
}

TEST(BookController, ABookOpensWhereItsStartIsChosenOnceThatSpreadIsSoundElseAtItsFirst)
{
    for (const bool damaged : { false, true }) {
        SCOPED_TRACE(damaged ? "damaged before the page chosen" : "sound");
        ScratchDir dir;
        std::vector<RawEntry> entries;
        for (const QString& name : pageNames(8))
            entries.push_back({ name.toUtf8(), sampleBytes(3000, uint32_t(entries.size())), 8, 0,
                damaged && name == "p5.png" });
        writeZip(dir.file("book.zip"), entries);

        PageModel pages;
        pages.setPageMode(kModeR);
        RecordingView view;
        BookController book(pages, view);
        HeldZipCheck held(3); // the check waits before the page chosen: the open waits for it
        SourceHooks hooks;
        hooks.zipCheckGate = held.gate();
        book.setHooks(hooks);
        QStringList namesAtChoice;
        QTimer::singleShot(50, [&] { held.release(); });
        book.open(
            { dir.file("book.zip"), false, {}, dir.file("temp") }, false, [&](const PageSource& source) {
                namesAtChoice = pages.names();
                EXPECT_EQ(source.path, dir.file("book.zip"));
                pages.setPageMode(kModeT); // the look chosen counts for the spread waited for
                return 6;
            });
        EXPECT_EQ(namesAtChoice, pageNames(8)) << "chosen once listed";
        EXPECT_EQ(pages.pageMode(), kModeT);
        EXPECT_EQ(pages.selected(), damaged ? 0 : 6);
        EXPECT_EQ(pages.shown(), damaged ? 0 : 6);
        if (damaged) {
            ASSERT_TRUE(runUntil([&] { return !view.reports.isEmpty(); }));
            EXPECT_EQ(pages.names(), pageNames(5));
        }
    }
}
