// SPDX-License-Identifier: MIT
// The thumbnail strip: its ten controls, the reset for a new list, the click, showing and
// hiding, the draw pass and paging.
#include "base/Error.h"
#include "display/PageModel.h"
#include "thumbs/ThumbPaging.h"
#include "thumbs/ThumbPass.h"
#include "thumbs/ThumbnailLoader.h"
#include "thumbs/window/ThumbImage.h"
#include "ui/BusyCursor.h"
#include "ui/ErrorGuard.h"
#include "ui/TForm1.h"

#include <QPixmap>
#include <memory>

using duofolio::ThumbPaging;

namespace {

constexpr int kStatusHidden = 25;
constexpr int kStatusShown = 105;

// The window's pass runner, made on first use as a child of the window. The busy cursor shows
// from the start of a pass until no load of any pass is left; then the cursor that was in
// force before returns. Only the newest pass's pictures reach the controls.
duofolio::ThumbPass& thumbPass(TForm1* form)
{
    if (auto* pass = form->findChild<duofolio::ThumbPass*>(QString(), Qt::FindDirectChildrenOnly))
        return *pass;
    auto* pass = new duofolio::ThumbPass(form);
    duofolio::BusyCursor& busy = duofolio::BusyCursor::of(form);
    QObject::connect(pass, &duofolio::ThumbPass::started, pass, [&busy] { busy.begin(); });
    QObject::connect(pass, &duofolio::ThumbPass::finished, pass, [&busy] { busy.end(); });
    QObject::connect(
        pass, &duofolio::ThumbPass::slotReady, form, [form, pass](int slot, const QImage& image) {
            QLabel* control = form->thumImages.at(size_t(slot));
            if (!control)
                return;
            control->setPixmap(QPixmap::fromImage(image));
            control->setToolTip(ThumbPaging::hint(pass->first(), slot));
        });
    return *pass;
}

// A slot that shows nothing also offers no hint of an entry it no longer shows.
void clearThumbnails(const std::array<QLabel*, 10>& thumImages)
{
    for (QLabel* control : thumImages) {
        if (control) {
            control->clear();
            control->setToolTip(QString());
        }
    }
}

} // namespace

void TForm1::CreateImageControl()
{
    for (int slot = 0; slot < ThumbPaging::kSlots; ++slot) {
        auto* control = new duofolio::ThumbImage(pnlThumb);
        control->setObjectName(QStringLiteral("LInam%1").arg(slot));
        control->setGeometry(80 * slot, 0, 80, 80);
        control->setAlignment(Qt::AlignCenter);
        connect(control, &duofolio::ThumbImage::clicked, this,
            [this, control] { duofolio::guardCall([&] { MyImageClick(control); }); });
        control->show();
        thumImages.at(size_t(slot)) = control;
    }
}

void TForm1::thumHajimeSet()
{
    st.thumStart = 0;
    st.thumDirty = true;
    // Pictures of a pass over the old list must not land in the strip of the new one.
    if (auto* pass = findChild<duofolio::ThumbPass*>(QString(), Qt::FindDirectChildrenOnly))
        pass->cancel();
    clearThumbnails(thumImages);
    pnlThumMain->hide();
    StatusBar1->setFixedHeight(kStatusHidden);
    st.thumOn = false;
}

void TForm1::MyImageClick(QObject* sender)
{
    if (!qobject_cast<duofolio::ThumbImage*>(sender))
        return;
    const int slot = ThumbPaging::slotFromName(sender->objectName());
    if (slot < 0)
        return;
    const int n = ThumbPaging::entryOfSlot(st.thumStart, slot, pages->count());
    if (n >= 0)
        pages->select(n);
}

void TForm1::ThumHyoj()
{
    if (pages->count() == 0)
        return;
    st.thumOn = !st.thumOn;
    if (st.thumOn) {
        StatusBar1->setFixedHeight(kStatusShown);
        pnlThumMain->show();
        if (st.thumDirty) {
            ThumDraw(st.thumStart);
            st.thumDirty = false;
        }
        pnlThumb->show();
    } else {
        pnlThumb->hide();
        pnlThumMain->hide();
        StatusBar1->setFixedHeight(kStatusHidden);
    }
    // In full screen the bar along the bottom is there only for the strip.
    if (inFullScreen())
        StatusBar1->setVisible(st.thumOn);
}

void TForm1::ThumDraw(int ist)
{
    clearThumbnails(thumImages);
    // The book opened again when it changed on disk; when it cannot be, each load fails on its
    // own and its slot stays clear, as a thumbnail that fails does.
    try {
        pages->refresh();
    } catch (const duofolio::Error&) {
    }
    // The pages are read through the book's source as a display reads them (an archive's
    // entry into memory or a temporary copy, an unpacked page's kept copy); the workers get
    // the reads, the list stays on the UI thread.
    std::vector<duofolio::ThumbPass::SlotLoad> loads(ThumbPaging::kSlots);
    for (int slot = 0; slot < ThumbPaging::kSlots; ++slot) {
        const int n = ThumbPaging::entryOfSlot(ist, slot, pages->count());
        if (n < 0)
            continue; // past the end of the list: the slot stays clear
        loads[size_t(slot)] = [reading = pages->readingOf(n)] {
            const duofolio::PageFile file = reading();
            return duofolio::ThumbnailLoader::fromFile(file.path(), file.name());
        };
    }
    thumbPass(this).start(std::move(loads), ist);
}

void TForm1::ThumMae(int zobun)
{
    if (pages->count() == 0)
        return;
    st.thumStart = ThumbPaging::back(st.thumStart, zobun);
    ThumDraw(st.thumStart);
}

void TForm1::ThumTugi(int zobun)
{
    if (pages->count() == 0)
        return;
    st.thumStart = ThumbPaging::forward(st.thumStart, zobun, pages->count());
    ThumDraw(st.thumStart);
}

void TForm1::sbtnLeftClick()
{
    ThumMae(10);
}
void TForm1::sbtnLeft2Click()
{
    ThumMae(20);
}
void TForm1::sbtnLeft3Click()
{
    ThumMae(30);
}
void TForm1::sbtnRightClick()
{
    ThumTugi(10);
}
void TForm1::sbtnRight2Click()
{
    ThumTugi(20);
}
void TForm1::sbtnRight3Click()
{
    ThumTugi(30);
}

void TForm1::acThumExeExecute()
{
    ThumHyoj();
}
