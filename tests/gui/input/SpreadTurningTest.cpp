// SPDX-License-Identifier: MIT
// Turning through books as they were printed, by real input: the picture's popup items for the
// cover alone and a wide page alone, the keys, the buttons' one-page step, and what the
// picture, the page label, the slider and the list show.
#include "InputFixture.h"
#include "catalogue/PageSource.h"
#include "display/PageModel.h"
#include "display/window/ImageViewer.h"
#include "support/ZipTestSupport.h"
#include "ui/ImageListBox.h"
#include "ui/TrackBar.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace duofolio::test {

namespace {

const int kHeight = 60;

QColor colourOf(int page)
{
    return QColor::fromHsv(page * 50 % 360, 255, 220);
}

class SpreadTurning : public InputFixture {
protected:
    // A ZIP archive of pages, 'n' 40 wide and 'W' 120 wide, each of its own colour, opened as
    // the user opens one; returns once the archive's check has read every page's size.
    void openBook(const char* shapes)
    {
        QStringList files;
        for (int i = 0; shapes[i]; ++i) {
            files << QStringLiteral("p%1.png").arg(i);
            writeImage(dir.file(files.last()), shapes[i] == 'W' ? 120 : 40, kHeight, colourOf(i));
        }
        QStringList args { "-q", "book.zip" };
        ASSERT_EQ(runTool("zip", args + files, dir.path()), 0);
        form->st.FZFilMei = dir.file("book.zip");
        form->newFZacFileOpen();
        ASSERT_EQ(form->pages->count(), int(files.size()));
        const PageSource& book = form->pages->source();
        ASSERT_TRUE(QTest::qWaitFor([&] { return book.hasEnded(); }, 30000)) << "the check never ended";
        QCoreApplication::processEvents(); // its last report
    }

    // What the picture shows, right page first: "0|1" for a spread of two pages of the colours
    // of pages 0 and 1, "2" for page 2 alone; "?" for anything else.
    QString shownPages() const
    {
        const QImage picture = form->ImageViewer1->bitmap();
        const auto pageOf = [&](int x) {
            const QRgb colour = picture.pixel(x, kHeight / 2);
            for (int page = 0; page < form->pages->count(); ++page)
                if (colour == colourOf(page).rgb())
                    return page;
            return -1;
        };
        if (picture.height() != kHeight)
            return QStringLiteral("?");
        const int right = pageOf(picture.width() - 2), left = pageOf(1);
        if (right < 0 || left < 0)
            return QStringLiteral("?");
        if (right == left)
            return QString::number(right);
        return form->st.pageMode == kModeL ? QStringLiteral("%1|%2").arg(left).arg(right)
                                           : QStringLiteral("%1|%2").arg(right).arg(left);
    }

    // Presses a key `times` times, noting the spread shown after each press.
    QStringList pressed(int key, int times)
    {
        QStringList shown;
        for (int i = 0; i < times; ++i) {
            typeKey(key, Qt::NoModifier, QString());
            shown << shownPages();
        }
        return shown;
    }

    void chooseInPictureMenu(QAction* item)
    {
        QMenu* menu = openPictureMenu();
        ASSERT_NE(menu, nullptr);
        choose(menu, item);
    }
};

} // namespace

TEST_F(SpreadTurning, AWidePageStandsAloneWhenAskedAndTheNextPagesPairAfterIt)
{
    openBook("nnWnnn");
    EXPECT_FALSE(form->widePageAloneItem->isChecked()) << "off by default: the plain pairing";
    EXPECT_EQ(shownPages(), "0|1");
    EXPECT_EQ(pressed(Qt::Key_Right, 3), QStringList({ "2|3", "4|5", "0|1" }));

    chooseInPictureMenu(form->widePageAloneItem);
    EXPECT_TRUE(form->widePageAloneItem->isChecked());
    EXPECT_EQ(shownPages(), "0|1");
    EXPECT_EQ(pressed(Qt::Key_Right, 4), QStringList({ "2", "3|4", "5", "0|1" }));
    EXPECT_EQ(pressed(Qt::Key_Left, 4), QStringList({ "5", "3|4", "2", "0|1" }));
    // In mode L the same pages stand together, the first on the left.
    typeKey(Qt::Key_R, Qt::NoModifier, QStringLiteral("r"));
    EXPECT_EQ(pressed(Qt::Key_Right, 2), QStringList({ "2", "3|4" }));
    typeKey(Qt::Key_L, Qt::NoModifier, QStringLiteral("l"));
    typeKey(Qt::Key_T, Qt::NoModifier, QStringLiteral("t")); // T, then R again
    EXPECT_EQ(shownPages(), "3|4");

    chooseInPictureMenu(form->widePageAloneItem);
    EXPECT_FALSE(form->widePageAloneItem->isChecked());
    typeKey(Qt::Key_PageUp, Qt::NoModifier, QString());
    EXPECT_EQ(pressed(Qt::Key_Right, 2), QStringList({ "2|3", "4|5" }));
}

TEST_F(SpreadTurning, TheCoverStandsAloneAndTheOnePageStepShiftsThePairing)
{
    openBook("nnnnnnn");
    chooseInPictureMenu(form->coverAloneItem);
    EXPECT_EQ(shownPages(), "0");
    EXPECT_EQ(pressed(Qt::Key_Right, 2), QStringList({ "1|2", "3|4" }));
    // A right press on ">" moves one page: the pairing goes on from there.
    mouseClick(form->btnTugi, Qt::RightButton);
    EXPECT_EQ(shownPages(), "4|5");
    EXPECT_EQ(form->lblGazoban->text(), QStringLiteral("5枚目"));
    EXPECT_EQ(pressed(Qt::Key_Right, 1), QStringList({ "6" }));
    EXPECT_EQ(pressed(Qt::Key_Left, 3), QStringList({ "4|5", "3", "1|2" }));
    // The wheel with Alt steps one page too; the plain wheel turns a spread.
    turnWheel(form->ImageViewer1->viewport(), -120, Qt::AltModifier);
    EXPECT_EQ(shownPages(), "2|3");
    turnWheel(form->ImageViewer1->viewport(), -120, Qt::NoModifier);
    EXPECT_EQ(shownPages(), "4|5");
}

TEST_F(SpreadTurning, TheSliderAndTheListShowTheFirstPageOfTheSpread)
{
    openBook("nnnnnnn");
    chooseInPictureMenu(form->coverAloneItem);
    // A click on the second page of 3|4 in the list shows 3|4 and highlights page 3.
    mouseClick(form->ListBox1->viewport(), Qt::LeftButton, onEntry(4));
    EXPECT_EQ(shownPages(), "3|4");
    EXPECT_EQ(form->ListBox1->currentIndex().row(), 3);
    EXPECT_EQ(form->lblGazoban->text(), QStringLiteral("4枚目"));
    EXPECT_EQ(form->tbrPage->value(), 3);
    // The slider let go on page 2 (inside 1|2) comes back to 1.
    form->tbrPage->setValue(2);
    EXPECT_EQ(shownPages(), "1|2");
    EXPECT_EQ(form->tbrPage->value(), 1);
    EXPECT_EQ(form->lblGazoban->text(), QStringLiteral("2枚目"));
    // The list's Down key goes to the next spread.
    form->ListBox1->setFocus();
    typeKey(Qt::Key_Down, Qt::NoModifier, QString());
    EXPECT_EQ(shownPages(), "3|4");
    typeKey(Qt::Key_Up, Qt::NoModifier, QString());
    EXPECT_EQ(shownPages(), "1|2");
}

} // namespace duofolio::test
