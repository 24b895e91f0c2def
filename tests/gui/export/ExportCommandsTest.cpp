// SPDX-License-Identifier: MIT
#include "display/window/ImageViewer.h"
#include "support/BookFixtures.h"
#include "support/FakeServices.h"
#include "support/TestSupport.h"
#include "support/ZipTestSupport.h"
#include "ui/ImageListBox.h"
#include "ui/TForm1.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSignalBlocker>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <gtest/gtest.h>

using namespace duofolio;
using namespace duofolio::test;

namespace {

QImage spread()
{
    QImage image(120, 70, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, x < 60 ? qRgb(200, x * 3, y * 3) : qRgb(10, 250 - y * 3, x));
    return image;
}

QImage opaque(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ExportCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Records, with every box, how many pictures the clipboard held when it was shown.
        dialogs.whileOpen = [this] { clipboardCountAtBox << int(clipboard.images.size()); };
        form.st.appDir = dir.file("app");
        form.ImageViewer1->setBitmap(spread());
        form.edFilmei->setText("p001.jpg");
    }
    QString gazo(const QString& name = {}) const
    {
        return dir.file("app/GAZO") + (name.isEmpty() ? "" : "/" + name);
    }
    // The list of a folder's files, or of the archive's entries.
    void setList(const QStringList& items, int selected, const QString& archive = {})
    {
        const QSignalBlocker quiet(form.pages.get()); // no page display: only the hand-off is under test
        test::listBook(*form.pages,
            archive.isEmpty() ? test::folderBook(dir.file("book"), items)
                              : test::zipBook(archive, form.st.places.tempFolder(form.st.appDir)),
            items);
        form.pages->select(selected);
    }

    ScratchDir dir;
    FakeDialogs dialogs;
    QList<int> clipboardCountAtBox;
    FakeClipboard clipboard;
    FakeFileDialogs fileDialog;
    FakeShell shell;
    FakeWallpaper wallpaper;
    TForm1 form;
};

} // namespace

TEST_F(ExportCommands, OpenWithProgramWritesTheBmpAndOpensItsFullPath)
{
    for (QAction* route : { (QAction*)nullptr, form.pmnGamenkanren }) {
        SCOPED_TRACE(route ? "menu" : "button");
        route ? route->trigger() : form.btnKanren->click();
        const QString path = gazo(QStringLiteral("関連付け用画像ファイル.bmp"));
        EXPECT_EQ(QImageReader(path).format(), "bmp");
        EXPECT_EQ(opaque(QImage(path)), opaque(spread()));
        EXPECT_EQ(shell.opened.value(shell.opened.size() - 1), path);
        EXPECT_TRUE(QFileInfo(shell.opened.last()).isAbsolute());
    }
    EXPECT_EQ(shell.opened.size(), 2);
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

TEST_F(ExportCommands, WallpaperAsksFirstAndNoWritesNothing)
{
    dialogs.answers = { QMessageBox::No };
    form.btnKabegami->click();
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("この画像を壁紙にセットしますが，いいですか？"));
    EXPECT_EQ(dialogs.boxes[0].buttons, int(QMessageBox::Yes | QMessageBox::No));
    EXPECT_EQ(dialogs.boxes[0].defaultButton, int(QMessageBox::No));
    EXPECT_FALSE(QFileInfo::exists(gazo()));
    EXPECT_TRUE(wallpaper.set.isEmpty());

    dialogs.answers = { QMessageBox::Yes };
    form.pmnKabegami->trigger();
    const QString path = gazo(QStringLiteral("壁紙用画像ファイル.bmp"));
    EXPECT_EQ(QImageReader(path).format(), "bmp");
    EXPECT_EQ(opaque(QImage(path)), opaque(spread()));
    EXPECT_EQ(wallpaper.set, QStringList { path });
}

TEST_F(ExportCommands, CopyPutsThePictureOnTheClipboardBeforeTheMessage)
{
    form.btnCopy->click();
    ASSERT_EQ(clipboard.images.size(), 1);
    EXPECT_EQ(clipboard.images[0], spread());
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("画像をクリップボードへコピーしました"));
    EXPECT_EQ(dialogs.boxes[0].buttons, int(QMessageBox::Ok));
    EXPECT_EQ(clipboardCountAtBox, QList<int> { 1 });

    Services::setClipboard(nullptr); // not offered: nothing happens, nothing is shown
    form.pmnCopy->trigger();
    EXPECT_EQ(dialogs.boxes.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(gazo()));
}

TEST_F(ExportCommands, SaveProposesTheNameAndWritesTheFormatOfTheExtension)
{
    struct Row {
        const char* shown;
        const char* proposal;
        const char* file;
        QByteArray format;
    } rows[] = {
        { "p001.jpg", "SAVE_p001", "a.png", "png" },
        { "a.b.c.png", "SAVE_a.b.c", "b.jpg", "jpeg" },
        { "noext", "SAVE_noext", "c.bmp", "bmp" },
        { "", "SAVE_", "d.PNG", "png" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        form.edFilmei->setText(QString::fromUtf8(row.shown));
        const QString path = dir.file(QString::fromUtf8(row.file));
        fileDialog.saveAnswers = { path };
        form.btnSave->click();
        ASSERT_FALSE(fileDialog.saveRequests.isEmpty());
        EXPECT_EQ(fileDialog.saveRequests.last().fileName, QString::fromUtf8(row.proposal));
        EXPECT_EQ(fileDialog.saveRequests.last().defaultExtension, "jpg");
        EXPECT_EQ(QImageReader(path).format(), row.format);
        const QImage saved = opaque(QImage(path));
        ASSERT_EQ(saved.size(), spread().size());
        if (row.format != "jpeg")
            EXPECT_EQ(saved, opaque(spread()));
    }
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

TEST_F(ExportCommands, UnknownSaveExtensionReportsItAndCancelWritesNothing)
{
    fileDialog.saveAnswers = { dir.file("out.gif") };
    form.pmnSave->trigger();
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.boxes[0].kind, DialogService::Error);
    EXPECT_TRUE(dialogs.boxes[0].text.contains(".gif")) << dialogs.boxes[0].text.toStdString();

    fileDialog.saveAnswers.clear(); // cancelled
    form.btnSave->click();
    EXPECT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(ExportCommands, FolderListEntryOpensItselfAndEmptyListDoesNothing)
{
    form.pmnKanren->trigger(); // empty list
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_TRUE(dialogs.boxes.isEmpty());

    const QStringList items
        = { dir.file("book/p001.jpg"), dir.file("book/p002.jpg"), dir.file("book/p003.jpg") };
    for (int kind : { kFolder, kFileAndFolder }) {
        SCOPED_TRACE(kind);
        form.st.filOrZip = kind;
        setList(items, 1);
        form.st.gazoBan = 0;
        form.pmnKanren->trigger();
        EXPECT_EQ(shell.opened.last(), items[1]);
        EXPECT_EQ(form.st.gazoBan, 1);
    }
    EXPECT_FALSE(QFileInfo::exists(gazo()));
}

TEST_F(ExportCommands, ZipEntryIsHandedOffByteForByte)
{
    QByteArray bytes(1536 * 1024 + 77, Qt::Uninitialized); // more than one buffer's worth
    QRandomGenerator rng(3);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i % 7 == 0 ? rng.generate() : i / 4096); // compressible, not uniform
    const QString zip = dir.file("book.zip");
    writeZip(zip, { { "vol1/p001.jpg", "first" }, { "vol1/p002.png", bytes } });

    test::writeBytes(gazo(QStringLiteral("ZIP関連付け用画像ファイル.png")), QByteArray(3 << 20, 'x'));
    form.st.filOrZip = kZipArchive;
    form.st.FZFilMei = zip;
    setList({ "vol1/p001.jpg", "vol1/p002.png" }, 1, zip);
    form.pmnKanren->trigger();
    const QString target = gazo(QStringLiteral("ZIP関連付け用画像ファイル.png"));
    EXPECT_EQ(shell.opened, QStringList { target });
    EXPECT_TRUE(readAll(target) == bytes);
    EXPECT_TRUE(dialogs.boxes.isEmpty());

    // A missing archive: the error is shown and the shell is not called.
    ASSERT_TRUE(QFile::remove(zip));
    form.pmnKanren->trigger();
    EXPECT_EQ(shell.opened.size(), 1);
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.boxes[0].kind, DialogService::Error);
}

TEST(ExportWithNothingShown, TheCommandsDoNothingAndReportNothing)
{
    // The viewer as started with nothing to open: no picture is shown.
    ScratchDir dir;
    FakeDialogs dialogs;
    FakeClipboard clipboard;
    FakeFileDialogs fileDialog;
    FakeShell shell;
    FakeWallpaper wallpaper;
    TForm1 form;
    form.exePath = dir.file("app/duofolio");
    QDir().mkpath(dir.file("app"));
    form.show();
    ASSERT_TRUE(form.ImageViewer1->bitmap().isNull());
    fileDialog.saveAnswers = { dir.file("saved.png") };
    dialogs.answers = { QMessageBox::Yes };

    for (QPushButton* button : { form.btnSave, form.btnCopy, form.btnKanren, form.btnKabegami })
        QTest::mouseClick(button, Qt::LeftButton);
    for (Qt::Key key : { Qt::Key_S, Qt::Key_C, Qt::Key_P, Qt::Key_K })
        QTest::keyClick(&form, key);
    for (QAction* item : { form.pmnSave, form.pmnCopy, form.pmnGamenkanren, form.pmnKabegami })
        item->trigger();

    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.boxes.value(0).text.toStdString();
    EXPECT_TRUE(fileDialog.saveRequests.isEmpty());
    EXPECT_TRUE(clipboard.images.isEmpty());
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_TRUE(wallpaper.set.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.file("saved.png")));
    EXPECT_FALSE(QFileInfo::exists(form.st.places.gazoFolder(form.st.appDir)));
}
