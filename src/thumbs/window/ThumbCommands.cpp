// SPDX-License-Identifier: MIT
// The thumbnail strip: its ten controls, the reset for a new list, the click, showing and
// hiding, the draw pass and paging.
#include "base/Error.h"
#include "catalogue/MemoryCopy.h"
#include "catalogue/TempCopy.h"
#include "catalogue/ZipReader.h"
#include "display/PageModel.h"
#include "platform/Services.h"
#include "thumbs/ThumbPaging.h"
#include "thumbs/ThumbPass.h"
#include "thumbs/ThumbnailLoader.h"
#include "thumbs/window/ThumbImage.h"
#include "ui/ErrorGuard.h"
#include "ui/ImageListBox.h"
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
    auto saved = std::make_shared<Qt::CursorShape>(Qt::ArrowCursor);
    QObject::connect(pass, &duofolio::ThumbPass::started, pass, [saved] {
        if (duofolio::CursorService* cursor = duofolio::Services::cursor()) {
            *saved = cursor->cursor();
            cursor->setCursor(Qt::WaitCursor);
        }
    });
    QObject::connect(pass, &duofolio::ThumbPass::finished, pass, [saved] {
        if (duofolio::CursorService* cursor = duofolio::Services::cursor())
            cursor->setCursor(*saved);
    });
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
    const int n = ThumbPaging::entryOfSlot(st.thumStart, slot, ListBox1->count());
    if (n >= 0)
        ListBox1->setItemIndex(n);
}

void TForm1::ThumHyoj()
{
    if (ListBox1->count() == 0)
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
}

void TForm1::ThumDraw(int ist)
{
    clearThumbnails(thumImages);
    // The list's own archive reader, kept open for its pages; when it cannot be opened, each
    // load tries on its own and its slot stays clear, as a thumbnail that fails does.
    std::shared_ptr<const duofolio::ZipReader> kept;
    if (st.filOrZip == duofolio::kZipArchive) {
        try {
            pages->useArchive(st.FZFilMei, st.places.tempFolder(st.appDir));
            kept = pages->archiveReader();
        } catch (const duofolio::Error&) {
        }
    }
    // The list is read here, on the UI thread; the workers get plain paths and names.
    std::vector<duofolio::ThumbPass::SlotLoad> loads(ThumbPaging::kSlots);
    for (int slot = 0; slot < ThumbPaging::kSlots; ++slot) {
        const int n = ThumbPaging::entryOfSlot(ist, slot, ListBox1->count());
        if (n < 0)
            continue; // past the end of the list: the slot stays clear
        const QString item = ListBox1->item(n);
        if (st.filOrZip == duofolio::kPackedArchive) {
            // An unpacked archive's page: its kept copy.
            loads[size_t(slot)] = [file = pages->fileOf(n), item] {
                if (file.isEmpty())
                    throw duofolio::Error(QStringLiteral("展開した画像がありません: %1").arg(item));
                return duofolio::ThumbnailLoader::fromFile(file);
            };
        } else if (st.filOrZip == duofolio::kZipArchive) {
            // The entry is read as a page is: into memory, or (too large for memory) into a
            // copy in the temp folder that goes when the thumbnail is made.
            loads[size_t(slot)]
                = [archive = st.FZFilMei, kept, item, temp = st.places.tempFolder(st.appDir)] {
                      std::shared_ptr<const duofolio::ZipReader> reader = kept;
                      if (!reader) {
                          auto own = std::make_shared<duofolio::ZipReader>();
                          own->open(archive);
                          reader = std::move(own);
                      }
                      if (const auto copy = duofolio::MemoryCopy::make(*reader, reader->find(item)))
                          return duofolio::ThumbnailLoader::fromFile(copy->path(), item);
                      const duofolio::TempCopy copy(*reader, item, temp);
                      return duofolio::ThumbnailLoader::fromFile(copy.path(), item);
                  };
        } else {
            loads[size_t(slot)] = [item] { return duofolio::ThumbnailLoader::fromFile(item); };
        }
    }
    thumbPass(this).start(std::move(loads), ist);
}

void TForm1::ThumMae(int zobun)
{
    if (ListBox1->count() == 0)
        return;
    st.thumStart = ThumbPaging::back(st.thumStart, zobun);
    ThumDraw(st.thumStart);
}

void TForm1::ThumTugi(int zobun)
{
    if (ListBox1->count() == 0)
        return;
    st.thumStart = ThumbPaging::forward(st.thumStart, zobun, ListBox1->count());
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
