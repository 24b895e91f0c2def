// SPDX-License-Identifier: MIT
#include "setup/window/FormBookView.h"

#include "base/Runner.h"
#include "display/PageModel.h"
#include "display/StatusText.h"
#include "display/window/ImageViewer.h"
#include "ui/BusyCursor.h"
#include "ui/ErrorGuard.h"
#include "ui/ImageListBox.h"
#include "ui/TForm1.h"
#include "ui/TrackBar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <utility>

namespace duofolio {

namespace {

void setPageSlider(TrackBar& slider, double max, double value)
{
    slider.setTag(1); // moving the slider here selects nothing
    slider.setMax(max);
    slider.setValue(value);
    slider.setTag(0);
}

} // namespace

// Drops the user's input to every window of the program while it lives: keys, mouse presses,
// the wheel, menus. Close requests and drops are not input and come through.
class FormBookView::InputDrop : public QObject {
public:
    InputDrop() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputDrop() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
        }
    }
};

FormBookView::FormBookView(TForm1& form)
    : mForm(form)
{
}

FormBookView::~FormBookView() = default;

QString FormBookView::caption() const
{
    return mForm.lblCaption->text();
}

void FormBookView::setCaption(const QString& text)
{
    mForm.lblCaption->setText(text);
}

void FormBookView::showProgress(const QString& text)
{
    mForm.lblKakunin->setText(text);
    mForm.lblKakunin->setVisible(!text.isEmpty());
}

void FormBookView::rememberShown()
{
    // The picture remembered at the last open is let go on the next pass of the event loop:
    // giving its memory back would hold up the new book's first picture.
    Runner::post(&mForm, [left = std::exchange(mShown.picture, mForm.ImageViewer1->bitmap())] {});
    mShown.scale = mForm.ImageViewer1->bitmapScale();
    mShown.gazoban = mForm.lblGazoban->text();
    mShown.filSaiz = mForm.lblFilSaiz->text();
    mShown.filmei = mForm.edFilmei->text();
    mShown.filmeiHint = mForm.edFilmei->toolTip();
    mShown.bairitu = mForm.lblBairitu->text();
    mShown.pageMax = mForm.tbrPage->maximum();
    mShown.pageValue = mForm.tbrPage->value();
    mShown.gazoBan = mForm.st.gazoBan;
}

void FormBookView::restoreShown()
{
    mForm.ImageViewer1->setBitmap(mShown.picture);
    mForm.ImageViewer1->setBitmapScale(mShown.scale);
    mForm.lblGazoban->setText(mShown.gazoban);
    mForm.lblFilSaiz->setText(mShown.filSaiz);
    mForm.edFilmei->setText(mShown.filmei);
    mForm.edFilmei->setToolTip(mShown.filmeiHint);
    mForm.lblBairitu->setText(mShown.bairitu);
    setPageSlider(*mForm.tbrPage, mShown.pageMax, mShown.pageValue);
    mForm.st.gazoBan = mShown.gazoBan;
    mForm.thumHajimeSet();
}

void FormBookView::showKeptAt(int index, int count)
{
    setPageSlider(*mForm.tbrPage, count - 1, index);
    mForm.showPageNumber(index);
}

void FormBookView::showSpreadAgain()
{
    guardCall([this] { mForm.gazoHyojFromList(); });
}

void FormBookView::thumbnailsChanged()
{
    if (mForm.st.thumOn)
        mForm.ThumDraw(mForm.st.thumStart);
    else
        mForm.st.thumDirty = true;
}

void FormBookView::thumbnailsReset()
{
    mForm.thumHajimeSet();
}

void FormBookView::readAround()
{
    mForm.readAroundShown();
}

void FormBookView::setWaiting(bool waiting)
{
    if (waiting == bool(mInputDrop))
        return;
    if (waiting) {
        mInputDrop = std::make_unique<InputDrop>();
        BusyCursor::of(&mForm).begin();
        mForm.ListBox1->followShown(); // the highlight stays on the page shown meanwhile
    } else {
        mInputDrop.reset();
        BusyCursor::of(&mForm).end();
    }
}

void FormBookView::report(const QString& error)
{
    showError(error);
}

} // namespace duofolio
