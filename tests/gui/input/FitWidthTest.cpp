// SPDX-License-Identifier: MIT
// Fit to width by real input: the picture's popup item, Up and Down scrolling by nine tenths
// of the view, a turn starting at the top, the image list keeping its own Up and Down, and
// best fit and fit to width excluding each other.
#include "InputFixture.h"

#include "display/PageModel.h"
#include "display/window/ImageViewer.h"
#include "support/BookFixtures.h"
#include "ui/ImageListBox.h"
#include "ui/TrackBar.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cmath>

namespace duofolio::test {

namespace {

class FitWidth : public InputFixture {
protected:
    // Tall pages, 150 x 1500, a strip each (as a webtoon's).
    void makeStrips(int count)
    {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            paths << dir.file(QStringLiteral("s%1.png").arg(i));
            writeImage(paths.last(), 150, 1500, QColor::fromHsv(i * 60 % 360, 255, 255));
        }
        listBook(*form->pages, folderBook(dir.path(), paths), paths);
        form->tbrPage->setRange(0, count - 1);
        form->ListBox1->setItemIndex(0);
    }
    void chooseInPictureMenu(QAction* item)
    {
        QMenu* menu = openPictureMenu();
        ASSERT_NE(menu, nullptr);
        choose(menu, item);
        settle();
    }
    // The scroll bars come and go as the window lays itself out, as between two inputs.
    static void settle() { QCoreApplication::processEvents(); }
    ImageViewer& view() const { return *form->ImageViewer1; }
    int top() const { return view().verticalScrollBar()->value(); }
    int nineTenths() const { return int(std::lround(0.9 * view().viewport()->height())); }
};

} // namespace

TEST_F(FitWidth, TheSpreadFillsTheWidthAndUpAndDownScrollItByNineTenths)
{
    makeStrips(4);
    const QSize before = view().shownSize();
    EXPECT_EQ(form->lblGazoban->text(), QStringLiteral("1枚目"));
    typeKey(Qt::Key_Down, Qt::NoModifier, QString());
    EXPECT_EQ(view().shownSize(), before) << "off by default: Up and Down do nothing";
    EXPECT_EQ(top(), 0);

    chooseInPictureMenu(form->fitWidthItem);
    ASSERT_TRUE(form->fitWidthItem->isChecked());
    // Two pages of 150 side by side fill the width beside the vertical scroll bar.
    EXPECT_EQ(view().shownSize().width(), view().viewport()->width());
    EXPECT_EQ(view().horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(view().verticalScrollBar()->maximum(), 2 * nineTenths());
    EXPECT_EQ(top(), 0);

    typeKey(Qt::Key_Down, Qt::NoModifier, QString());
    EXPECT_EQ(top(), nineTenths());
    typeKey(Qt::Key_Down, Qt::NoModifier, QString());
    EXPECT_EQ(top(), 2 * nineTenths());
    typeKey(Qt::Key_Up, Qt::NoModifier, QString());
    EXPECT_EQ(top(), nineTenths());
    EXPECT_EQ(form->lblGazoban->text(), QStringLiteral("1枚目")) << "Up and Down turn no page";

    // A turn starts at the top, fitted again.
    typeKey(Qt::Key_Right, Qt::NoModifier, QString());
    settle();
    EXPECT_EQ(form->lblGazoban->text(), QStringLiteral("3枚目"));
    EXPECT_EQ(top(), 0);
    EXPECT_EQ(view().shownSize().width(), view().viewport()->width());

    // In the image list, Up and Down still move the list's selection.
    form->ListBox1->setFocus();
    typeKey(Qt::Key_Up, Qt::NoModifier, QString());
    EXPECT_EQ(form->lblGazoban->text(), QStringLiteral("2枚目"));
    EXPECT_EQ(top(), 0);
    form->setFocus();

    // A drag pans the picture as always.
    const QPoint from = view().viewport()->rect().center();
    mousePress(view().viewport(), Qt::LeftButton, from);
    QTest::mouseMove(form->windowHandle(), view().viewport()->mapTo(form.get(), from - QPoint(0, 100)));
    mouseRelease(view().viewport(), Qt::LeftButton, from - QPoint(0, 100));
    EXPECT_EQ(top(), 100);
}

TEST_F(FitWidth, BestFitAndFitToWidthExcludeEachOther)
{
    makeStrips(2);
    chooseInPictureMenu(form->fitWidthItem);
    EXPECT_EQ(view().shownSize().width(), view().viewport()->width());
    mouseClick(form->btnFit, Qt::LeftButton); // best fit on
    settle();
    EXPECT_EQ(form->btnFit->text(), QStringLiteral("F"));
    EXPECT_FALSE(form->fitWidthItem->isChecked());
    EXPECT_LE(view().shownSize().height(), view().maximumViewportSize().height());

    chooseInPictureMenu(form->fitWidthItem);
    EXPECT_EQ(form->btnFit->text(), QStringLiteral("N"));
    EXPECT_TRUE(form->fitWidthItem->isChecked());
    EXPECT_EQ(view().shownSize().width(), view().viewport()->width());

    chooseInPictureMenu(form->fitWidthItem); // off: scale 1
    EXPECT_FALSE(form->fitWidthItem->isChecked());
    EXPECT_FLOAT_EQ(view().bitmapScale(), 1.0f);
}

} // namespace duofolio::test
