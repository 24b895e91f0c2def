// SPDX-License-Identifier: MIT
// The store of books read failing under a viewer in use: a damaged file is set aside and a new
// one started, both named in one box; a full disk is told once, the pages go on turning, and
// what waited is written once there is room.
#include "BooksFixture.h"
#include "display/PageModel.h"

#include <QDir>
#include <QTest>

using namespace duofolio;
using namespace duofolio::test;

namespace {

QStringList errorBoxes(const FakeDialogs& dialogs)
{
    QStringList texts;
    for (const FakeDialogs::Box& box : dialogs.boxes)
        if (box.kind == DialogService::Error)
            texts << box.text;
    return texts;
}

} // namespace

using StoreFaults = BooksFixture;

TEST_F(StoreFaults, ADamagedStoreIsSetAsideNamedWithTheNewOneAndReadingGoesOn)
{
    writePictures(dir.file("pics"), 10);
    writeBytes(storeFile(), QByteArray("settings of some other program\n").repeated(100));
    start({ dir.file("pics") });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errorBoxes(dialogs).isEmpty(); }, 30000));
    const QStringList boxes = errorBoxes(dialogs);
    ASSERT_EQ(boxes.size(), 1) << boxes.join('\n').toStdString();
    const QStringList aside = QDir(dir.file("app")).entryList({ "books-damaged-*.sqlite" });
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(boxes[0].contains(storeFile())) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(dir.file("app/" + aside[0]))) << boxes[0].toStdString();
    EXPECT_EQ(
        readBytes(dir.file("app/" + aside[0])), QByteArray("settings of some other program\n").repeated(100));

    // The new store keeps this run's reading for the next.
    setOption(form->resumeItem, true);
    typeKey(Qt::Key_Right);
    ASSERT_EQ(page(), 2);
    quit();
    start();
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(errorBoxes(dialogs).size(), 1) << "nothing more to tell";
}

TEST_F(StoreFaults, AFullDiskIsToldOnceThePagesGoOnAndThePlaceIsWrittenWhenThereIsRoom)
{
    writePictures(dir.file("pics"), 12);
    start({ dir.file("pics") });
    setOption(form->resumeItem, true);
    {
        FileSizeLimit full(1); // every write that would grow a file fails
        for (int turn = 1; turn <= 4; ++turn) {
            typeKey(Qt::Key_Right);
            EXPECT_EQ(page(), 2 * turn) << "the page turns";
            QTest::qWait(700); // a reader's pace: the store's writes come due meanwhile
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !errorBoxes(dialogs).isEmpty(); }, 30000));
        typeKey(Qt::Key_Right);
        EXPECT_EQ(page(), 10);
        QTest::qWait(2500);
        const QStringList boxes = errorBoxes(dialogs);
        ASSERT_EQ(boxes.size(), 1) << "told once: " << boxes.join('\n').toStdString();
        EXPECT_TRUE(boxes[0].contains(storeFile())) << boxes[0].toStdString();
    }
    quit(); // with room again: written at close
    start();
    EXPECT_EQ(page(), 10);
}
