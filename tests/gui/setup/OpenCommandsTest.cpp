// SPDX-License-Identifier: MIT
// The open commands with scripted dialog answers, drops and the open button, and the two
// message boxes.
#include "SetupFixture.h"
#include "display/window/ImageViewer.h"
#include "support/ModalWindow.h"
#include "ui/ImageListBox.h"
#include "ui/TrackBar.h"

#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace duofolio;
using namespace duofolio::test;

namespace {

class OpenCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() { world = new SetupWorld; }
    static void TearDownTestSuite()
    {
        delete world;
        world = nullptr;
    }
    void SetUp() override
    {
        QFile::remove(world->iniPath());
        form = makeForm(*world);
        form->show();
    }
    // Opens the ten-image folder through the folder picker.
    void openPics()
    {
        files.folderAnswers = { world->path("pics") };
        form->openFolda();
        ASSERT_EQ(form->ListBox1->count(), 10);
    }
    struct Snapshot {
        QString opened;
        int kind;
        QStringList items;
        int index;
        QImage picture;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() const
    {
        return { form->st.FZFilMei, form->st.filOrZip, form->ListBox1->items(), form->ListBox1->itemIndex(),
            form->ImageViewer1->bitmap() };
    }
    QMimeData* dragData(const QStringList& paths) const
    {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        data->setUrls(urls);
        return data;
    }

    static SetupWorld* world;
    FakeDialogs dialogs;
    FakeFileDialogs files;
    std::unique_ptr<TForm1> form;
};

SetupWorld* OpenCommands::world = nullptr;

} // namespace

TEST_F(OpenCommands, CancelledDialogsChangeNothing)
{
    openPics();
    form->ListBox1->setItemIndex(4);
    const Snapshot before = snapshot();
    form->openFile(); // no answer scripted: cancelled
    form->openFolda();
    EXPECT_TRUE(snapshot() == before);
    EXPECT_EQ(files.openRequests.size(), 1);
    EXPECT_EQ(files.folderRequests.size(), 2);
    EXPECT_EQ(files.folderRequests.last(), QStringList({ "フォルダを選択", "" }));
}

TEST_F(OpenCommands, AFileChosenUnderAllListsItsFoldersImages)
{
    files.fileAnswers = { world->path("pics/notes.txt") };
    form->acOpenFileExecute();
    ASSERT_EQ(files.openRequests.size(), 1);
    EXPECT_EQ(files.openRequests[0].title.toStdString(), "画像を開く");
    EXPECT_EQ(files.openRequests[0].filterIndex, 1);
    EXPECT_TRUE(files.openRequests[0].filter.startsWith("ALL|*.*|"));
    EXPECT_EQ(form->st.FZFilMei, world->path("pics/notes.txt"));
    EXPECT_EQ(form->st.filOrZip, 0);
    EXPECT_EQ(form->st.folMei, world->path("pics"));
    EXPECT_EQ(form->ListBox1->count(), 10);
    EXPECT_FALSE(form->ListBox1->items().join('|').contains("notes.txt"));
    EXPECT_EQ(form->tbrPage->maximum(), 9);

    files.fileAnswers = { world->path("books/BOOK.ZIP") };
    form->openFile();
    EXPECT_EQ(form->st.filOrZip, 1);
    EXPECT_EQ(form->ListBox1->count(), 12);
    EXPECT_EQ(form->ListBox1->itemIndex(), 0);
}

TEST_F(OpenCommands, DropsOpenTheFirstNameAsFileOrFolder)
{
    struct Case {
        const char* name;
        QStringList dropped;
        int kind;
        const char* opened;
        int count;
    };
    const Case cases[] = {
        { "three files: the first counts", { "pics/p05.png", "books/BOOK.ZIP", "2024.05/a.png" }, 0,
            "pics/p05.png", 10 },
        { "an archive", { "books/BOOK.ZIP" }, 1, "books/BOOK.ZIP", 12 },
        { "a folder", { "pics" }, 2, "pics", 10 },
        { "a folder with a dot, named with a trailing separator", { "2024.05/" }, 2, "2024.05", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList paths;
        for (const QString& p : c.dropped)
            paths << world->path(p);
        std::unique_ptr<QMimeData> data(dragData(paths));
        QDragMoveEvent over(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
        over.ignore();
        form->ImageViewer1DragOver(&over);
        EXPECT_TRUE(over.isAccepted());
        EXPECT_EQ(over.dropAction(), Qt::CopyAction);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
        form->ImageViewer1DragDrop(&drop);
        EXPECT_EQ(form->st.filOrZip, c.kind);
        EXPECT_EQ(form->st.FZFilMei, world->path(c.opened));
        EXPECT_EQ(form->ListBox1->count(), c.count);
        EXPECT_EQ(form->ListBox1->itemIndex(), 0);
    }
}

TEST_F(OpenCommands, DragsWithoutALocalFileAreRefused)
{
    QMimeData text;
    text.setText("just text");
    QMimeData web;
    web.setUrls({ QUrl("https://example.org/a.jpg") });
    QMimeData none;
    none.setUrls({});
    for (QMimeData* data : { &text, &web, &none }) {
        QDragMoveEvent over(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, {});
        over.accept();
        form->ImageViewer1DragOver(&over);
        EXPECT_FALSE(over.isAccepted());
    }
}

TEST_F(OpenCommands, OpenButtonPressesOpenTheirDialogAndLeaveTheButtonUp)
{
    // Presses go through the window at the middle of "O". The dialog is a real modal window;
    // the user lets go of the mouse button while it is up, so the release goes to the dialog.
    QWindow* window = form->windowHandle();
    const QPoint onOpen = form->btnOpen->mapTo(form.get(), form->btnOpen->rect().center());
    Qt::MouseButton held = Qt::NoButton;
    files.whileOpen = [&] {
        runModalWindow(form.get(), [&] { QTest::mouseRelease(window, held, {}, onOpen); });
        held = Qt::NoButton;
    };
    struct Case {
        Qt::MouseButton mouse;
        int fileDialogs, folderPickers;
        QString caption; // the source shown afterwards
    };
    const Case cases[] = {
        { Qt::MiddleButton, 0, 0, QStringLiteral("フォルダ名") }, // nothing
        { Qt::RightButton, 0, 1, world->path("pics") },
        { Qt::LeftButton, 1, 1, world->path("books/BOOK.ZIP") },
    };
    files.folderAnswers = { world->path("pics") };
    files.fileAnswers = { world->path("books/BOOK.ZIP") };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mouse));
        held = c.mouse;
        QTest::mousePress(window, c.mouse, {}, onOpen);
        if (held != Qt::NoButton)
            QTest::mouseRelease(window, c.mouse, {}, onOpen); // no dialog: the button has it
        EXPECT_EQ(files.openRequests.size(), c.fileDialogs);
        EXPECT_EQ(files.folderRequests.size(), c.folderPickers);
        EXPECT_EQ(form->lblCaption->text().toStdString(), c.caption.toStdString());
        EXPECT_FALSE(form->btnOpen->isDown()) << "the button stays drawn pressed";
    }
}

TEST_F(OpenCommands, AListWithoutImagesKeepsThePicture)
{
    openPics();
    const QImage shown = form->ImageViewer1->bitmap();
    ASSERT_FALSE(shown.isNull());
    files.folderAnswers = { world->path("empty") };
    form->openFolda();
    EXPECT_EQ(form->st.filOrZip, 2);
    EXPECT_EQ(form->ListBox1->count(), 0);
    EXPECT_EQ(form->ListBox1->itemIndex(), -1);
    // The slider is asked for -1; it keeps no maximum below its minimum of 0.
    EXPECT_LE(form->tbrPage->maximum(), 0);
    EXPECT_TRUE(form->ImageViewer1->bitmap() == shown);
}

TEST(MessageBoxes, GoThroughTheDialogServiceAndDefaultToNo)
{
    TForm1 form;
    EXPECT_FALSE(form.myMesejBoxOk("a")); // no service offered: nothing shown
    EXPECT_FALSE(form.myMesejBoxYesNo("b"));

    FakeDialogs dialogs;
    dialogs.answers = { QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::No };
    EXPECT_TRUE(form.myMesejBoxOk("one"));
    EXPECT_FALSE(form.myMesejBoxOk("two"));
    EXPECT_TRUE(form.myMesejBoxYesNo("three"));
    EXPECT_FALSE(form.myMesejBoxYesNo("four"));
    EXPECT_FALSE(form.myMesejBoxYesNo("five")); // answered with the default button
    ASSERT_EQ(dialogs.boxes.size(), 5);
    EXPECT_EQ(dialogs.boxes[0].buttons, int(QMessageBox::Ok));
    EXPECT_EQ(dialogs.boxes[0].defaultButton, int(QMessageBox::Ok));
    EXPECT_EQ(dialogs.boxes[2].buttons, int(QMessageBox::Yes | QMessageBox::No));
    EXPECT_EQ(dialogs.boxes[4].defaultButton, int(QMessageBox::No));
    for (const auto& box : dialogs.boxes)
        EXPECT_EQ(box.kind, DialogService::Confirmation);
    EXPECT_EQ(dialogs.boxes[3].text.toStdString(), "four");
}
