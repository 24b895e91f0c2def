// SPDX-License-Identifier: MIT
#include "display/window/ImageViewer.h"

#include <QApplication>
#include <QScrollBar>
#include <QSizeGrip>
#include <QWheelEvent>
#include <gtest/gtest.h>

using duofolio::ImageViewer;

namespace {

class ImageViewerTest : public testing::Test {
protected:
    void SetUp() override
    {
        viewer.setFrameShape(QFrame::NoFrame);
        viewer.resize(400, 300);
        viewer.show();
    }

    static QImage solid(int w, int h, QColor colour = Qt::red)
    {
        QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
        image.fill(colour);
        return image;
    }

    // What the viewer shows, painted into a picture of the viewport's size.
    QImage shown()
    {
        QImage out(viewer.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        viewer.viewport()->render(&out, {}, {}, QWidget::DrawChildren);
        return out;
    }

    int h() const { return viewer.horizontalScrollBar()->value(); }
    int v() const { return viewer.verticalScrollBar()->value(); }

    ImageViewer viewer;
};

} // namespace

TEST_F(ImageViewerTest, ScaleIsClampedAndTinyChangesAreIgnored)
{
    viewer.setBitmap(solid(100, 100));
    const struct {
        float request, scale;
    } steps[] = { { 0.001f, 0.01f }, { 25.0f, 10.0f }, { 1.0f, 1.0f }, { 1.00005f, 1.0f }, { 0.99995f, 1.0f },
        { 1.0002f, 1.0002f }, { -3.0f, 0.01f } };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.request);
        viewer.setBitmapScale(s.request);
        EXPECT_EQ(viewer.bitmapScale(), s.scale);
    }
}

TEST_F(ImageViewerTest, EveryScaleChangeRecentresAndScrollingStaysInRange)
{
    viewer.setBitmap(solid(1000, 800));
    viewer.setBitmapScale(2.0f);
    const QScrollBar* hs = viewer.horizontalScrollBar();
    const QScrollBar* vs = viewer.verticalScrollBar();
    EXPECT_EQ(hs->maximum(), 2000 - viewer.viewport()->width());
    EXPECT_EQ(h(), hs->maximum() / 2);
    EXPECT_EQ(v(), vs->maximum() / 2);

    const int h0 = h(), v0 = v();
    viewer.scrollBy(10, -5); // the picture follows the pointer: positions drop by dx and dy
    EXPECT_EQ(h(), h0 - 10);
    EXPECT_EQ(v(), v0 + 5);
    viewer.scrollBy(1e6f, -1e6f);
    EXPECT_EQ(h(), 0);
    EXPECT_EQ(v(), vs->maximum());

    viewer.setBitmapScale(0.3f); // 300 x 240: no scrolling
    EXPECT_EQ(hs->maximum(), 0);
    EXPECT_EQ(vs->maximum(), 0);
    viewer.setBitmap(solid(50, 50)); // a new picture keeps the scale
    EXPECT_EQ(viewer.bitmapScale(), 0.3f);
}

TEST_F(ImageViewerTest, ACornerIsKeptThroughResizesUntilTheUserScrolls)
{
    const QScrollBar* hs = viewer.horizontalScrollBar();
    const QScrollBar* vs = viewer.verticalScrollBar();
    for (Qt::Corner corner :
        { Qt::TopRightCorner, Qt::TopLeftCorner, Qt::BottomRightCorner, Qt::BottomLeftCorner }) {
        SCOPED_TRACE(corner);
        viewer.resize(400, 300);
        viewer.setBitmap(solid(1000, 800));
        viewer.scrollToCorner(corner);
        const bool right = corner == Qt::TopRightCorner || corner == Qt::BottomRightCorner;
        const bool bottom = corner == Qt::BottomRightCorner || corner == Qt::BottomLeftCorner;
        for (QSize size : { QSize(300, 250), QSize(500, 420), QSize(380, 300) }) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
            viewer.resize(size);
            QCoreApplication::processEvents();
            ASSERT_GT(hs->maximum(), 0);
            EXPECT_EQ(h(), right ? hs->maximum() : 0);
            EXPECT_EQ(v(), bottom ? vs->maximum() : 0);
        }
    }
    // Panned, the view stays where the user put it; a change of scale centres it.
    viewer.scrollToCorner(Qt::TopRightCorner);
    viewer.scrollBy(30, 0);
    const int panned = h();
    EXPECT_EQ(panned, hs->maximum() - 30);
    viewer.resize(360, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(h(), panned);
    viewer.scrollToCorner(Qt::TopLeftCorner);
    viewer.setBitmapScale(1.5f);
    EXPECT_EQ(h(), hs->maximum() / 2);
    EXPECT_EQ(v(), vs->maximum() / 2);
}

TEST_F(ImageViewerTest, BestFitShrinksLargePicturesAndNeverEnlarges)
{
    const struct {
        QSize picture;
        float scale;
    } cases[] = {
        { { 800, 300 }, 0.5f },
        { { 400, 900 }, 1.0f / 3.0f },
        { { 200, 100 }, 1.0f },
        { { 400, 300 }, 1.0f },
        { { 4000, 1000 }, 0.1f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height());
        viewer.setBitmapScale(3.0f);
        viewer.setBitmap(solid(c.picture.width(), c.picture.height()));
        viewer.bestFit();
        EXPECT_FLOAT_EQ(viewer.bitmapScale(), c.scale);
        EXPECT_LE(viewer.shownSize().width(), 400);
        EXPECT_LE(viewer.shownSize().height(), 300);
        EXPECT_EQ(viewer.horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(viewer.verticalScrollBar()->maximum(), 0);
    }
}

TEST_F(ImageViewerTest, PaintsThePictureAtTheScaleWithoutAliasing)
{
    // One-pixel stripes, black and white: reduced, they must average to grey, not alias to a
    // solid or banded colour.
    QImage stripes(1200, 900, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, (x % 2) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    viewer.setBitmap(stripes);
    const QRgb background = viewer.viewport()->palette().color(viewer.viewport()->backgroundRole()).rgb();
    for (const auto& [scale, tolerance] : { std::pair { 0.25f, 2 }, std::pair { 0.3f, 30 } }) {
        SCOPED_TRACE(scale);
        viewer.setBitmapScale(scale); // 300 x 225 or 360 x 270, centred in 400 x 300
        const QImage reduced = shown();
        for (const QPoint p : { QPoint(60, 50), QPoint(200, 150), QPoint(321, 240), QPoint(101, 77) }) {
            SCOPED_TRACE(testing::Message() << p.x() << "," << p.y());
            EXPECT_NEAR(qGray(reduced.pixel(p)), 128, tolerance);
        }
        EXPECT_EQ(reduced.pixel(5, 5), background) << "outside the centred picture";
    }

    // Scale 1 shows the pixels themselves; scrolled, the view shows the picture's own offset.
    QImage marks = solid(1000, 1000, Qt::white);
    marks.setPixel(600, 500, qRgb(255, 0, 0));
    viewer.setBitmap(marks);
    viewer.setBitmapScale(1.0f);
    const QPoint origin(-viewer.horizontalScrollBar()->value(), -viewer.verticalScrollBar()->value());
    EXPECT_EQ(shown().pixel(QPoint(600, 500) + origin), qRgb(255, 0, 0));

    // Enlarged, a picture pixel covers scale x scale view pixels.
    viewer.setBitmap(solid(100, 100, Qt::blue));
    viewer.setBitmapScale(4.0f);
    const QImage big = shown();
    EXPECT_EQ(big.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(big.pixel(399, 299), qRgb(0, 0, 255));
}

TEST_F(ImageViewerTest, WheelIsHandedOnAndHasNoEffectOfItsOwn)
{
    viewer.setBitmap(solid(2000, 2000));
    const int v0 = v();
    const float s0 = viewer.bitmapScale();
    int delta = 0;
    Qt::KeyboardModifiers mods;
    QObject::connect(&viewer, &ImageViewer::wheelTurned, [&](Qt::KeyboardModifiers m, int d) {
        mods = m;
        delta = d;
    });
    for (Qt::KeyboardModifiers m :
        { Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier) }) {
        QWheelEvent wheel(QPointF(50, 50), viewer.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
            QPoint(0, -120), Qt::NoButton, m, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewer.viewport(), &wheel);
        EXPECT_EQ(delta, -120);
        EXPECT_EQ(mods, m);
    }
    EXPECT_EQ(v(), v0);
    EXPECT_EQ(viewer.bitmapScale(), s0);
    EXPECT_NE(qobject_cast<QSizeGrip*>(viewer.cornerWidget()), nullptr);
}
