// SPDX-License-Identifier: MIT
// Full screen through real input: F11 and a double click on the picture switch it, Escape
// leaves it; the bars, the list and the strip are hidden and come back exactly as they were;
// the pointer hides over the picture after two seconds at rest; the window's key map does in
// full screen what it does in the window, and Escape does nothing outside full screen.
#include "BooksFixture.h"
#include "display/PageModel.h"
#include "display/window/ImageViewer.h"
#include "ui/TrackBar.h"

#include <QCheckBox>
#include <QLabel>
#include <QSplitter>
#include <QTest>

using namespace duofolio;
using namespace duofolio::test;

namespace {

class FullScreen : public BooksFixture {
protected:
    void SetUp() override
    {
        writePictures(dir.file("pics"), 12);
        start({ dir.file("pics") });
    }
    // What the window shows of its layout.
    struct Layout {
        bool full = false;
        bool toolBar = false, list = false, strip = false, pageSlider = false, caption = false;
        QList<int> splitter;
        QRect geometry;
        bool operator==(const Layout&) const = default;
    };
    Layout layout() const
    {
        return { form->isFullScreen(), form->ToolBar2->isVisible(), form->pnlLBX->isVisible(),
            form->pnlThumMain->isVisible(), form->tbrPage->isVisible(), form->StatusBar2->isVisible(),
            form->Splitter1->sizes(), form->geometry() };
    }
    void settle() { QTest::qWait(50); }
    void doubleClickPicture()
    {
        QWidget* picture = form->ImageViewer1->viewport();
        QTest::mouseDClick(picture, Qt::LeftButton, {}, picture->rect().center());
        settle();
    }
    // What the keys of the map change: page, mode, arrangement, fit, zoom, slideshow.
    QStringList seen() const
    {
        return { QString::number(page()), mode(), arrangement(), fit(), form->lblBairitu->text(),
            form->Switch1->isChecked() ? "slide" : "still" };
    }
};

} // namespace

TEST_F(FullScreen, F11DoubleClickAndEscapeSwitchItAndTheLayoutComesBackExactly)
{
    typeKey(Qt::Key_M, "m"); // the strip shown, the list shown: all of it must come back
    form->Splitter1->setSizes({ 210, 590 });
    settle();
    const Layout window = layout();
    ASSERT_TRUE(window.toolBar && window.list && window.strip && window.pageSlider && window.caption);

    struct Way {
        const char* name;
        std::function<void()> enter, leave;
    };
    const Way ways[] = {
        { "F11, F11", [&] { typeKey(Qt::Key_F11); }, [&] { typeKey(Qt::Key_F11); } },
        { "F11, Escape", [&] { typeKey(Qt::Key_F11); }, [&] { typeKey(Qt::Key_Escape); } },
        { "double click, double click", [&] { doubleClickPicture(); }, [&] { doubleClickPicture(); } },
        { "double click, Escape", [&] { doubleClickPicture(); }, [&] { typeKey(Qt::Key_Escape); } },
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.enter();
        settle();
        const Layout full = layout();
        EXPECT_TRUE(full.full);
        EXPECT_FALSE(full.toolBar || full.list || full.strip || full.pageSlider || full.caption);
        EXPECT_EQ(form->ImageViewer1->width(), form->width()) << "the picture fills the screen";
        EXPECT_EQ(form->ImageViewer1->height(), form->height());
        way.leave();
        settle();
        EXPECT_EQ(layout(), window);
    }
    // Outside full screen Escape does nothing.
    const QStringList before = seen();
    typeKey(Qt::Key_Escape);
    EXPECT_EQ(layout(), window);
    EXPECT_EQ(seen(), before);
}

TEST_F(FullScreen, TheKeyMapDoesInFullScreenWhatItDoesInTheWindow)
{
    const QList<std::pair<int, QString>> keys = { { Qt::Key_Right, {} }, { Qt::Key_Right, {} },
        { Qt::Key_Left, {} }, { Qt::Key_R, "r" }, { Qt::Key_W, "w" }, { Qt::Key_N, "n" },
        { Qt::Key_BracketLeft, "[" }, { Qt::Key_PageDown, {} }, { Qt::Key_Space, " " },
        { Qt::Key_Space, " " }, { Qt::Key_PageUp, {} }, { Qt::Key_Home, {} }, { Qt::Key_T, "t" } };
    QList<QStringList> inWindow, inFullScreen;
    for (const bool full : { false, true }) {
        quit();
        start({ dir.file("pics") });
        if (full)
            typeKey(Qt::Key_F11);
        ASSERT_EQ(form->isFullScreen(), full);
        for (const auto& [key, text] : keys) {
            typeKey(key, text);
            (full ? inFullScreen : inWindow) << seen();
        }
        EXPECT_EQ(form->isFullScreen(), full) << "no key of the map leaves or enters full screen";
    }
    EXPECT_EQ(inFullScreen, inWindow);
}

TEST_F(FullScreen, VAndMShowTheListAndTheStripInFullScreenAndThePointerHidesAtRest)
{
    typeKey(Qt::Key_F11);
    ASSERT_TRUE(form->isFullScreen());
    typeKey(Qt::Key_V, "v");
    EXPECT_TRUE(form->pnlLBX->isVisible());
    typeKey(Qt::Key_M, "m");
    EXPECT_TRUE(form->pnlThumMain->isVisible());
    typeKey(Qt::Key_V, "v");
    typeKey(Qt::Key_M, "m");
    EXPECT_FALSE(form->pnlLBX->isVisible());
    EXPECT_FALSE(form->pnlThumMain->isVisible());

    QWidget* picture = form->ImageViewer1->viewport();
    QTest::mouseMove(picture, picture->rect().center());
    EXPECT_NE(picture->cursor().shape(), Qt::BlankCursor) << "shown while it moves";
    EXPECT_TRUE(QTest::qWaitFor([&] { return picture->cursor().shape() == Qt::BlankCursor; }, 10000))
        << "hidden once it rests";
    QTest::mouseMove(picture, picture->rect().center() + QPoint(10, 10));
    EXPECT_NE(picture->cursor().shape(), Qt::BlankCursor);
    typeKey(Qt::Key_Escape);
    EXPECT_FALSE(form->isFullScreen());
    QTest::qWait(2500);
    EXPECT_NE(picture->cursor().shape(), Qt::BlankCursor) << "never hidden in the window";
}

TEST_F(FullScreen, AClosedFullScreenWindowRemembersItsPlaceBeforeFullScreen)
{
    form->move(40, 30);
    form->resize(700, 450);
    settle();
    typeKey(Qt::Key_F11);
    ASSERT_TRUE(form->isFullScreen());
    quit();
    EXPECT_TRUE(settings().contains("[form]\ntop=30\nleft=40\nheight=450\nwidth=700\n"))
        << settings().toStdString();
}
