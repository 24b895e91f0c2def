// SPDX-License-Identifier: MIT
// Start-up of the main window on real folders: what the command line or the remembered path
// opens, the notices, and the settings written back at close.
#include "SetupFixture.h"
#include "display/PageModel.h"
#include "setup/StartupRules.h"
#include "support/ZipTestSupport.h"
#include "ui/ImageListBox.h"
#include "ui/TrackBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMap>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>
#include <sys/inotify.h>
#include <unistd.h>

using namespace duofolio;
using namespace duofolio::test;

namespace {

class Startup : public ::testing::Test {
protected:
    static void SetUpTestSuite() { world = new SetupWorld; }
    static void TearDownTestSuite()
    {
        delete world;
        world = nullptr;
    }
    // "@" stands for the world's root.
    static QString at(const char* text) { return QString::fromUtf8(text).replace("@", world->path("")); }

    static SetupWorld* world;
    FakeDialogs dialogs;
};

SetupWorld* Startup::world = nullptr;

// Counts how often a file is put in place in a folder (created, or renamed over the old one),
// from its creation on.
class ReplaceCount {
public:
    explicit ReplaceCount(const QString& folder)
        : mFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(mFd, 0);
        EXPECT_GE(inotify_add_watch(mFd, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO), 0);
    }
    ~ReplaceCount() { close(mFd); }
    int of(const QString& fileName)
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t got;
        while ((got = read(mFd, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (event->len > 0 && QFile::decodeName(event->name) == fileName)
                    ++mCount;
                p += sizeof(inotify_event) + event->len;
            }
        }
        return mCount;
    }

private:
    int mFd;
    int mCount = 0;
};

struct StartCase {
    const char* name;
    const char* settings; // nullptr: no settings file
    QStringList args;
    int kind; // filOrZip after start-up
    const char* opened; // FZFilMei after start-up
    int count; // list entries
    const char* firstItem; // ends the first entry; "" for an empty list
    const char* notice; // the one box shown (its start), or ""
    bool errorBox; // the notice is an error report
};

const StartCase kCases[] = {
    { "no argument, no settings", nullptr, {}, 0, "", 0, "", "", false },
    { "photo.JPG among ten images", nullptr, { "@/pics/photo.JPG" }, 0, "@/pics/photo.JPG", 10,
        "/pics/p01.png", "", false },
    { "BOOK.ZIP", nullptr, { "@/books/BOOK.ZIP" }, 1, "@/books/BOOK.ZIP", 12, "p01.png", "", false },
    { "notes.txt: the notice, nothing opened", "[filOrZip]\nfilOrZip=2\nFZFilMei=@/pics\n",
        { "@/pics/notes.txt" }, 2, "@/pics/notes.txt", 0, "", "@/pics/notes.txt\r\nを開こうとしていますが",
        false },
    { "a folder named 2024.05 is taken for a file", nullptr, { "@/2024.05" }, 0, "@/2024.05", 0, "",
        "@/2024.05\r\nを開こうとしていますが", false },
    { "a folder argument with a trailing separator opens the folder", nullptr, { "@/2024.05/" }, 2,
        "@/2024.05", 1, "/2024.05/a.png", "", false },
    { "README is taken for a folder and the listing fails", nullptr, { "@/README" }, 2, "@/README", 0, "",
        "@/README", true },
    { "two arguments open nothing", "[filOrZip]\nfilOrZip=2\nFZFilMei=@/pics\n",
        { "@/pics/p01.png", "@/pics/p02.png" }, 2, "@/pics", 0, "", "", false },
    { "remembered folder reopens", "[filOrZip]\nfilOrZip=2\nFZFilMei=@/pics\n", {}, 2, "@/pics", 10,
        "/pics/p01.png", "", false },
    { "remembered folder renamed", "[filOrZip]\nfilOrZip=2\nFZFilMei=@/renamed\n", {}, 2, "@/renamed", 0, "",
        "フォルダ「@/renamed」\r\nが見当たりません。", false },
    { "remembered ZIP deleted", "[filOrZip]\nfilOrZip=1\nFZFilMei=@/books/gone.zip\n", {}, 1,
        "@/books/gone.zip", 0, "", "画像ファイル「@/books/gone.zip」", false },
    { "kind 7 with an existing archive", "[filOrZip]\nfilOrZip=7\nFZFilMei=@/books/BOOK.ZIP\n", {}, 1,
        "@/books/BOOK.ZIP", 12, "p01.png", "", false },
    { "kind 7 with an existing image", "[filOrZip]\nfilOrZip=7\nFZFilMei=@/pics/p03.png\n", {}, 0,
        "@/pics/p03.png", 10, "/pics/p01.png", "", false },
    { "kind 7 with a missing path", "[filOrZip]\nfilOrZip=7\nFZFilMei=@/pics/gone.png\n", {}, 7,
        "@/pics/gone.png", 0, "", "画像ファイル「@/pics/gone.png」", false },
};

} // namespace

TEST_F(Startup, OpensWhatTheCommandLineOrTheSettingsName)
{
    for (const StartCase& c : kCases) {
        SCOPED_TRACE(c.name);
        QFile::remove(world->iniPath());
        if (c.settings)
            world->writeSettings(at(c.settings));
        QStringList args;
        for (const QString& a : c.args)
            args << QString(a).replace("@", world->path(""));
        dialogs.boxes.clear();

        auto form = makeForm(*world, args);
        // Each box comes up over the window, once the window is on the screen.
        QList<bool> exposedAtBox;
        dialogs.whileOpen = [&] { exposedAtBox << form->windowHandle()->isExposed(); };
        form->show(); // runs FormShow behind the error guard, as the real window does
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents();
        EXPECT_FALSE(exposedAtBox.contains(false));

        EXPECT_EQ(form->st.filOrZip, c.kind);
        EXPECT_EQ(form->st.FZFilMei, at(c.opened));
        EXPECT_EQ(form->ListBox1->count(), c.count);
        if (c.count > 0) {
            EXPECT_TRUE(form->ListBox1->item(0).endsWith(c.firstItem))
                << form->ListBox1->item(0).toStdString();
            EXPECT_EQ(form->ListBox1->itemIndex(), 0);
            EXPECT_EQ(form->tbrPage->maximum(), c.count - 1);
            EXPECT_FALSE(form->ImageViewer1 == nullptr);
        }
        if (*c.notice) {
            ASSERT_EQ(dialogs.boxes.size(), 1);
            // An error report names the path; a notice starts with its fixed text.
            const bool matches = c.errorBox ? dialogs.boxes[0].text.contains(at(c.notice))
                                            : dialogs.boxes[0].text.startsWith(at(c.notice));
            EXPECT_TRUE(matches) << dialogs.boxes[0].text.toStdString();
            EXPECT_EQ(dialogs.boxes[0].kind, c.errorBox ? DialogService::Error : DialogService::Confirmation);
        } else {
            EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.boxes.value(0).text.toStdString();
        }
        // Whatever happened to the start path, the rest of the start-up has run.
        EXPECT_EQ(form->windowTitle().left(10).toStdString(), "Duofolio ※");
        EXPECT_EQ(form->st.pageMode, 1);
        EXPECT_EQ(form->st.pageStep, 2);
        EXPECT_EQ(form->st.habaTaka, 1);
        EXPECT_TRUE(form->st.listOn);
        EXPECT_EQ(form->tbrBairitu->value(), 1.0);
        EXPECT_NE(form->thumImages[0], nullptr);
        EXPECT_NE(form->thumImages[9], nullptr);
        EXPECT_EQ(form->st.appDir, world->path("app"));
        EXPECT_EQ(
            form->st.maskList.toStdString(), "*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.webp;*.ico;*.tif;*.tiff;*.avif;*.jxl;*.heic;*.heif");
        EXPECT_TRUE(form->OpenDialog1.filter.startsWith("ALL|*.*|.jpg|*.jpg|"));
        EXPECT_EQ(form->SaveDialog1.filter.toStdString(), "jpg|*.jpg|png|*.png");
        form->hide(); // a hide is no close: nothing is written
    }
}

TEST_F(Startup, TheFirstSpreadIsLoadedOnce)
{
    // The window takes its start-up size before the start path is shown, so that no change of
    // the picture area's size loads the spread again. Each page of the first spread is decoded
    // from its file once; its file may be opened once more, in the background, for the first
    // bytes that give its size.
    for (const char* settings : { "", "[form]\ntop=20\nleft=20\nheight=420\nwidth=700\n" }) {
        SCOPED_TRACE(*settings ? "placed by the settings" : "no settings");
        QFile::remove(world->iniPath());
        if (*settings)
            world->writeSettings(settings);
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(world->path("pics")).constData(), IN_OPEN), 0);
        auto form = makeForm(*world, { world->path("pics/p01.png") });
        form->show();
        QCoreApplication::processEvents(); // the window lays itself out
        ASSERT_EQ(form->ListBox1->itemIndex(), 0);
        QMap<QString, int> opens;
        alignas(inotify_event) char buffer[4096];
        ssize_t got;
        while ((got = read(watch, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (event->len > 0)
                    ++opens[QFile::decodeName(event->name)];
                p += sizeof(inotify_event) + event->len;
            }
        }
        close(watch);
        EXPECT_EQ(form->pages->counts().shownReads, 2);
        for (const char* page : { "p01.png", "p02.png" }) {
            EXPECT_GE(opens.value(page), 1) << page;
            EXPECT_LE(opens.value(page), 2) << page;
        }
        form->hide();
    }
}

TEST_F(Startup, PlacementComesFromTheSettingsAndTheCloseWritesItBack)
{
    QFile::remove(world->iniPath());
    world->writeSettings("; kept\n[FORM]\nTOP=40\nleft=30\nheight=0x12C\nwidth=abc\n[filOrZip]\nfilOrZip=7\n"
                         "FZFilMei="
        + world->path("pics/gone.png") + "\n");
    auto form = makeForm(*world);
    form->show();
    EXPECT_EQ(form->size(), QSize(800, 300)); // width=abc gives 800; 0x12C is 300
    // The offscreen display is 800 wide: left 30 + width 800 reaches past it, so left goes to 50.
    EXPECT_EQ(form->pos(), QPoint(50, 40));

    form->move(60, 70);
    form->resize(760, 320);
    ReplaceCount replaces(world->path("app"));
    EXPECT_TRUE(form->close());
    EXPECT_EQ(replaces.of("duofolio.ini"), 1) << "the keys were not written in one replace of the file";
    // Keys keep their place (and the comment its line); kind 7 and the missing path go back,
    // and the archive order the user left (archive order by default) is added.
    EXPECT_EQ(world->readSettings().toStdString(),
        ("; kept\n[FORM]\ntop=70\nleft=60\nheight=320\nwidth=760\n[filOrZip]\nfilOrZip=7\nFZFilMei="
            + world->path("pics/gone.png") + "\n[list]\narchiveNaturalOrder=0\n[reading]\nresume=0\nnextBook=0\n"
            + "[spread]\ncoverAlone=0\nwidePageAlone=0\n[view]\nfitWidth=0\n")
            .toStdString());
}

TEST_F(Startup, TheArchiveOrderChoiceIsReadAtStartAndWrittenAtClose)
{
    for (const char* name : { "10.png", "2.png", "1.png" })
        writeImage(world->path(QStringLiteral("numbered/") + name), 20, 20);
    writeZipOfFiles(
        world->path("books/numbered.zip"), world->path("numbered"), { "10.png", "2.png", "1.png" });
    struct Case {
        const char* name;
        const char* list; // the settings file's [list] section
        QStringList shown;
        const char* written;
    };
    const Case cases[] = {
        { "no key: archive order", "", { "10.png", "2.png", "1.png" }, "archiveNaturalOrder=0\n" },
        { "natural order chosen", "[list]\narchiveNaturalOrder=1\n", { "1.png", "2.png", "10.png" },
            "archiveNaturalOrder=1\n" },
        { "not a number", "[list]\narchiveNaturalOrder=yes\n", { "10.png", "2.png", "1.png" },
            "archiveNaturalOrder=0\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->writeSettings("[filOrZip]\nfilOrZip=1\nFZFilMei=" + world->path("books/numbered.zip") + "\n"
            + QString::fromUtf8(c.list));
        auto form = makeForm(*world);
        form->show();
        EXPECT_EQ(form->ListBox1->items(), c.shown);
        EXPECT_EQ(form->archiveNaturalOrderItem->isChecked(), c.shown.first() == "1.png");
        EXPECT_TRUE(form->close());
        EXPECT_TRUE(world->readSettings().contains("[list]\n" + QString::fromUtf8(c.written)))
            << world->readSettings().toStdString();
    }
}

TEST_F(Startup, TheSpreadChoicesAndFitToWidthAreReadAtStartAndWrittenAtClose)
{
    struct Case {
        const char* name;
        const char* settings; // the settings file's [spread] and [view] sections
        SpreadOptions options; // for the book opened at start, one never read before
        bool fitWidth;
        const char* written;
    };
    const Case cases[] = {
        { "no keys: the plain pairing, no fit to width", "", {}, false,
            "[spread]\ncoverAlone=0\nwidePageAlone=0\n[view]\nfitWidth=0\n" },
        { "all chosen", "[spread]\ncoverAlone=1\nwidePageAlone=1\n[view]\nfitWidth=1\n", { true, true }, true,
            "[spread]\ncoverAlone=1\nwidePageAlone=1\n[view]\nfitWidth=1\n" },
        { "not numbers", "[spread]\ncoverAlone=yes\nwidePageAlone=2\n[view]\nfitWidth=on\n", { false, true },
            false, "[spread]\ncoverAlone=0\nwidePageAlone=1\n[view]\nfitWidth=0\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString book = world->path(QStringLiteral("pair%1").arg(&c - cases));
        for (const char* name : { "/1.png", "/2.png" })
            writeImage(book + name, 20, 20);
        world->writeSettings("[filOrZip]\nfilOrZip=2\nFZFilMei=" + book + "\n" + QString::fromUtf8(c.settings));
        auto form = makeForm(*world);
        form->show();
        EXPECT_EQ(form->pages->spreadOptions(), c.options);
        EXPECT_EQ(form->coverAloneItem->isChecked(), c.options.coverAlone);
        EXPECT_EQ(form->widePageAloneItem->isChecked(), c.options.widePageAlone);
        EXPECT_EQ(form->fitWidthItem->isChecked(), c.fitWidth);
        EXPECT_TRUE(form->close());
        EXPECT_TRUE(world->readSettings().contains(QString::fromUtf8(c.written)))
            << world->readSettings().toStdString();
    }
}

TEST_F(Startup, AnUnwritableSettingsFileIsReportedAndTheWindowClosesAnyway)
{
    QFile::remove(world->iniPath());
    QDir().mkpath(world->iniPath()); // a folder where the file should go
    auto form = makeForm(*world);
    form->show();
    dialogs.boxes.clear();
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.boxes[0].kind, DialogService::Error);
    EXPECT_TRUE(dialogs.boxes[0].text.contains(world->iniPath())) << dialogs.boxes[0].text.toStdString();
    QDir().rmdir(world->iniPath());
}

TEST_F(Startup, ACloseThatFailsOnTheWayLeavesTheOldSettingsWhole)
{
    // The last run closed on the picture p01.png at 60,70, 760 x 320.
    const QByteArray old
        = ("[form]\ntop=70\nleft=60\nheight=320\nwidth=760\n[filOrZip]\nfilOrZip=0\nFZFilMei="
            + world->path("pics/p01.png") + "\n")
              .toUtf8();
    struct Case {
        const char* name;
        const char* folder; // opened through the folder picker before the close
        qint64 sizeLimit; // largest file the viewer may write at the close; 0 for none
    };
    const std::string longName(200, 'x');
    const Case cases[] = {
        // The new placement and kind are written before the path, which no line can hold.
        { "a folder whose name holds a line break", "line\nbreak", 0 },
        // Each key alone still fits where the old file stood; the whole new file does not.
        { "the disk fills up", longName.c_str(), old.size() + 16 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = world->path(QString::fromUtf8(c.folder));
        writeImage(folder + "/a.png", 30, 30);
        world->writeSettings(QString::fromUtf8(old));
        {
            FakeFileDialogs files;
            auto form = makeForm(*world);
            form->show();
            files.folderAnswers = { folder };
            form->openFolda();
            ASSERT_EQ(form->st.FZFilMei, folder);
            form->move(200, 150);
            form->resize(700, 400);
            dialogs.boxes.clear();
            std::optional<FileSizeLimit> full;
            if (c.sizeLimit > 0)
                full.emplace(c.sizeLimit);
            EXPECT_TRUE(form->close());
            full.reset();
            ASSERT_EQ(dialogs.boxes.size(), 1);
            EXPECT_EQ(dialogs.boxes[0].kind, DialogService::Error);
            EXPECT_TRUE(dialogs.boxes[0].text.contains(world->iniPath()))
                << dialogs.boxes[0].text.toStdString();
        }
        EXPECT_EQ(world->readSettings().toStdString(), old.toStdString());
        // No file of the settings' own is left beside them (the store of books read lies there too).
        EXPECT_EQ(
            QDir(world->path("app")).entryList(QDir::Files).filter(QRegularExpression("^(?!books\\.sqlite)")),
            QStringList({ "duofolio.ini" }));

        // The next start reopens the last picture's folder without a word.
        dialogs.boxes.clear();
        auto next = makeForm(*world);
        next->show();
        EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.boxes.value(0).text.toStdString();
        EXPECT_EQ(next->ListBox1->count(), 10);
        EXPECT_EQ(next->lblCaption->text().toStdString(), world->path("pics").toStdString());
        next->hide();
        QDir(folder).removeRecursively();
    }
    QFile::remove(world->iniPath());
}
