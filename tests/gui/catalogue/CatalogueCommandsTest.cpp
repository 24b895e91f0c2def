// SPDX-License-Identifier: MIT
// listset and filMeiFromZip on the real main window (offscreen): what they leave in the list,
// the caption and the viewer state, on success and on failure.
#include "base/Error.h"
#include "setup/ViewerState.h"
#include "support/TestSupport.h"
#include "support/ZipTestSupport.h"
#include "ui/ImageListBox.h"
#include "ui/TForm1.h"

#include <QDirIterator>
#include <QLabel>
#include <gtest/gtest.h>

using namespace duofolio;
using duofolio::test::ScratchDir;

namespace {

class CatalogueCommands : public testing::Test {
protected:
    void SetUp() override
    {
        form.st.pageMode = kModeR;
        form.st.pageStep = 2;
        form.st.habaTaka = kArrangeW;
        form.st.maskList = buildMaskList();
        form.st.appDir = dir.file("app");
        for (const char* name : { "book/b.png", "book/A.jpg", "book/sub/c.png", "book/C.bmp" })
            test::writeImage(dir.file(name), 20, 30);
        test::writeBytes(dir.file("book/note.txt"), "text");
    }

    void zip(const QString& archive, const QStringList& files)
    {
        test::writeZipOfFiles(dir.file(archive), dir.file("book"), files);
    }

    // Files left below the temp folder (the copies must all be gone).
    QStringList tempFiles() const { return test::filesBelow(dir.file("app/temp")); }

    ScratchDir dir;
    TForm1 form;
};

} // namespace

TEST_F(CatalogueCommands, ListsetFillsTheListAndSelectsTheFirstPage)
{
    form.st.folMei = dir.file("book");
    form.st.gazoBan = 3;
    for (int round = 0; round < 2; ++round) { // a second listing replaces the first
        form.listset();
        const QStringList expected = { dir.file("book/A.jpg"), dir.file("book/b.png"), dir.file("book/C.bmp"),
            dir.file("book/sub/c.png") };
        EXPECT_EQ(form.ListBox1->items(), expected);
        EXPECT_EQ(form.st.fileArray, expected);
        EXPECT_TRUE(form.st.subDirs);
        EXPECT_EQ(form.st.gazoBan, 0);
        EXPECT_EQ(form.ListBox1->itemIndex(), 0);
        EXPECT_EQ(form.lblCaption->text(), dir.file("book"));
    }
}

TEST_F(CatalogueCommands, ListsetOnAMissingFolderFailsWithAnEmptyList)
{
    form.st.folMei = dir.file("book");
    form.listset();
    form.st.folMei = dir.file("gone");
    try {
        form.listset();
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(dir.file("gone")));
    }
    EXPECT_EQ(form.ListBox1->count(), 0);
    EXPECT_EQ(form.ListBox1->itemIndex(), -1);
    EXPECT_EQ(form.lblCaption->text(), dir.file("gone"));
}

TEST_F(CatalogueCommands, FilMeiFromZipListsImageEntriesInArchiveOrder)
{
    test::writeImage(dir.file("book/UPPER.PNG"), 10, 10);
    zip("book.zip", { "sub/c.png", "note.txt", "UPPER.PNG", "b.png", "A.jpg" });
    form.st.FZFilMei = dir.file("book.zip");
    form.st.filOrZip = kZipArchive;
    form.st.gazoBan = 2;
    form.filMeiFromZip(dir.file("book.zip"));
    EXPECT_EQ(form.ListBox1->items(), QStringList({ "sub/c.png", "b.png", "A.jpg" }));
    EXPECT_EQ(form.ListBox1->itemIndex(), 0);
    EXPECT_EQ(form.st.gazoBan, 0);
    EXPECT_EQ(tempFiles(), QStringList());
}

TEST_F(CatalogueCommands, FilMeiFromZipWithoutImagesLeavesTheCaptionOnTheLastCopy)
{
    zip("text.zip", { "note.txt" });
    form.lblCaption->setText("before");
    form.filMeiFromZip(dir.file("text.zip"));
    EXPECT_EQ(form.ListBox1->count(), 0);
    EXPECT_EQ(form.ListBox1->itemIndex(), -1);
    EXPECT_EQ(form.lblCaption->text(), dir.file("app/temp/note.txt"));
}

TEST_F(CatalogueCommands, FilMeiFromZipStopsAtADamagedEntryKeepingEarlierItems)
{
    zip("bad.zip", { "A.jpg", "b.png", "C.bmp" });
    // Flip a byte of b.png's stored CRC in the central directory.
    QFile f(dir.file("bad.zip"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    const qsizetype second = bytes.indexOf(QByteArray("PK\x01\x02", 4), central + 1);
    bytes[second + 16] = char(bytes[second + 16] ^ 0x55);
    f.seek(0);
    f.write(bytes);
    f.close();

    form.lblCaption->setText("before");
    form.st.gazoBan = 7;
    form.ListBox1->setItems({ "old" });
    try {
        form.filMeiFromZip(dir.file("bad.zip"));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("b.png")) << e.message().toStdString();
    }
    EXPECT_EQ(form.ListBox1->items(), QStringList { "A.jpg" });
    EXPECT_EQ(form.ListBox1->itemIndex(), -1);
    EXPECT_EQ(form.st.gazoBan, 7);
    EXPECT_EQ(form.lblCaption->text(), dir.file("app/temp/A.jpg"));
    EXPECT_EQ(tempFiles(), QStringList());

    // A file that is no archive: the list is emptied, the caption untouched.
    test::writeBytes(dir.file("junk.zip"), "junk");
    EXPECT_THROW(form.filMeiFromZip(dir.file("junk.zip")), Error);
    EXPECT_EQ(form.ListBox1->count(), 0);
    EXPECT_EQ(form.lblCaption->text(), dir.file("app/temp/A.jpg"));
}
