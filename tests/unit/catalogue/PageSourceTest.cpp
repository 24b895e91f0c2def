// SPDX-License-Identifier: MIT
// The three kinds of page source behind their one interface, on books other programs wrote
// (zip, bsdtar): the names in the book's order, a read of each page, the book's identity, the
// work in the background with its end and its cut, and a wait for a page not kept yet.
#include "catalogue/PageSource.h"

#include "catalogue/SourceHooks.h"
#include "display/PageLoader.h"
#include "support/TestSupport.h"
#include "support/ZipTestSupport.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>

using namespace duofolio;
using namespace duofolio::test;

namespace {

constexpr int kPages = 6;

QString pageName(int n)
{
    return QStringLiteral("book/p%1.png").arg(n);
}

QColor colourOf(int n)
{
    return QColor::fromHsv(n * 50, 255, 230);
}

// Runs the event loop until `done` holds, at most a generous while.
template <class F> bool waitUntil(PageSource& source, F done)
{
    QEventLoop loop;
    QTimer limit;
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    for (auto signal :
        { &PageSource::listed, &PageSource::progressed, &PageSource::ended, &PageSource::sizesKnown })
        QObject::connect(&source, signal, &loop, [&] {
            if (done())
                loop.quit();
        });
    limit.start(30000);
    if (!done())
        loop.exec();
    return done();
}

class PageSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        configureImageLoading();
        for (int n = 0; n < kPages; ++n)
            writeImage(dir.file(pageName(n)), 20 + n, 30, colourOf(n));
        writeBytes(dir.file("book/notes.txt"), "not a page");
    }

    QStringList names() const
    {
        QStringList out;
        for (int n = 0; n < kPages; ++n)
            out << pageName(n);
        return out;
    }
    QString zip()
    {
        EXPECT_EQ(runTool("zip", QStringList { "-q", dir.file("book.zip"), "book/notes.txt" } + names(), dir.path()), 0);
        return dir.file("book.zip");
    }
    QString tar(const QStringList& entries)
    {
        EXPECT_EQ(runTool("bsdtar", QStringList { "-cf", dir.file("book.cbt") } + entries, dir.path()), 0);
        return dir.file("book.cbt");
    }
    std::shared_ptr<PageSource> open(const QString& path, bool folder = false, const SourceHooks& hooks = {})
    {
        PageSource::Place place { path, folder, buildMasks(), dir.file("temp") };
        std::shared_ptr<PageSource> source = PageSource::open(place, hooks);
        source->list();
        EXPECT_TRUE(waitUntil(*source, [&] { return source->isListed(); }));
        source->checkListed();
        return source;
    }
    static QString buildMasks() { return QStringLiteral("*.png"); }

    ScratchDir dir;
};

} // namespace

TEST_F(PageSourceTest, EveryKindListsReadsAndEndsItsBookTheSameWay)
{
    const struct {
        const char* name;
        QString path;
        bool folder;
        QStringList names;
        PageSource::Kind kind;
        QString progressPrefix; // beside the page slider while the work runs
    } rows[] = {
        { "folder", dir.file("book"), true, {}, PageSource::Folder, {} },
        { "image file", dir.file(pageName(2)), false, {}, PageSource::Folder, {} },
        { "ZIP", zip(), false, names(), PageSource::Archive, QStringLiteral("確認中") },
        { "tar", tar(QStringList { "book/notes.txt" } + names()), false, names(), PageSource::Kept,
            QStringLiteral("展開中") },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::shared_ptr<PageSource> source = open(row.path, row.folder);
        QStringList expected = row.names;
        if (expected.isEmpty())
            for (const QString& name : names())
                expected << dir.file(name);
        EXPECT_EQ(source->names(), expected);
        EXPECT_EQ(source->kind, row.kind);
        EXPECT_EQ(source->identity(),
            (BookIdentity { row.kind == PageSource::Folder ? dir.file("book") : row.path,
                FileStamp::of(row.kind == PageSource::Folder ? dir.file("book") : row.path) }));

        source->start();
        if (!row.progressPrefix.isEmpty() && !source->hasEnded())
            EXPECT_TRUE(source->progressText().startsWith(row.progressPrefix)) << source->progressText().toStdString();
        ASSERT_TRUE(waitUntil(*source, [&] { return source->hasEnded(); }));
        EXPECT_EQ(source->sound(), kPages);
        EXPECT_EQ(source->available(), kPages);
        EXPECT_EQ(source->error(), QString());
        // Each page's size, read from its headers in the background: every kind reads them.
        const auto sizesKnown = [&] {
            for (int n = 0; n < kPages; ++n)
                if (!source->sizes()->at(n))
                    return false;
            return true;
        };
        ASSERT_TRUE(waitUntil(*source, sizesKnown)) << "the pages' sizes never came";
        for (int n = 0; n < kPages; ++n)
            EXPECT_EQ(source->sizes()->at(n), QSize(20 + n, 30)) << n;
        for (int n = 0; n < kPages; ++n) {
            const PageFile page = source->read({ expected[n], 0 });
            const QImage image = loadPage(page.path(), page.name());
            EXPECT_EQ(image.size(), QSize(20 + n, 30)) << n;
            EXPECT_EQ(image.pixel(1, 1), colourOf(n).rgb()) << n;
        }
        // A read is a job of its own that holds what it needs: it outlives its source (whose
        // unpacked copies, though, go with it).
        if (row.kind != PageSource::Kept) {
            const PageSource::Reading later = source->reading({ expected[1], 0 });
            source.reset();
            const PageFile page = later();
            EXPECT_EQ(loadPage(page.path(), page.name()).pixel(1, 1), colourOf(1).rgb());
        }
    }
}

TEST_F(PageSourceTest, AWorkThatStopsShortCutsTheBookWithItsError)
{
    // The tar cut short inside the fourth page's data: three pages stand.
    const QString path = tar(names());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray bytes = file.readAll();
    const qsizetype header = bytes.indexOf(pageName(3).toUtf8());
    ASSERT_EQ(header % 512, 0);
    ASSERT_TRUE(file.resize(header + 512 + 20));
    file.close();

    std::shared_ptr<PageSource> source = open(path);
    EXPECT_EQ(source->count(), 4) << "the headers up to the damage are listed";
    source->start();
    ASSERT_TRUE(waitUntil(*source, [&] { return source->hasEnded(); }));
    EXPECT_EQ(source->sound(), 3);
    EXPECT_TRUE(source->error().contains(pageName(3))) << source->error().toStdString();
    EXPECT_EQ(source->captionAfterCut(), source->fileOf({ pageName(2), 0 })) << "the last page that stands";
}

TEST_F(PageSourceTest, AWaitForAPageNotKeptYetEndsWhenItIsKeptOrWhenStopped)
{
    const QString path = tar(names());
    HeldUnpacking held(2);
    SourceHooks hooks;
    hooks.unpackGate = held.gate();
    std::shared_ptr<PageSource> source = open(path, false, hooks);
    source->start();
    held.waitUntilReached(2);
    EXPECT_TRUE(source->isAvailable({ pageName(1), 0 }));
    EXPECT_FALSE(source->isAvailable({ pageName(4), 0 }));

    // A wait that is stopped returns without the page.
    {
        std::stop_source stop;
        bool got = true;
        std::thread waiter([&] { got = source->waitAvailable({ pageName(4), 0 }, stop.get_token()); });
        stop.request_stop();
        waiter.join();
        EXPECT_FALSE(got);
    }
    // One that is not ends when the pass keeps the page.
    bool got = false;
    std::thread waiter([&] { got = source->waitAvailable({ pageName(4), 0 }, std::stop_token()); });
    held.release();
    waiter.join();
    EXPECT_TRUE(got);
    ASSERT_TRUE(waitUntil(*source, [&] { return source->hasEnded(); }));
    EXPECT_EQ(source->sound(), kPages);
}
