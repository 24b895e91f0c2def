// SPDX-License-Identifier: MIT
#include "ui/ImageListBox.h"

#include "display/PageModel.h"

#include <QResizeEvent>
#include <QStringListModel>
#include <utility>

namespace duofolio {

namespace {
constexpr int kEntryWidth = 500;
constexpr int kEntryHeight = 19;
} // namespace

ImageListBox::ImageListBox(QWidget* parent)
    : ImageListBox(std::make_shared<PageModel>(), parent)
{
}

ImageListBox::ImageListBox(std::shared_ptr<PageModel> pages, QWidget* parent)
    : QListView(parent)
    , mPages(std::move(pages))
    , mModel(new QStringListModel(this))
{
    setModel(mModel);
    setUniformItemSizes(true);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setGridSize(QSize(kEntryWidth, kEntryHeight));
    mModel->setStringList(mPages->names());
    // The user's click on an entry selects it in the model.
    connect(
        selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
            if (mFollowing)
                return;
            const int row = current.isValid() ? current.row() : -1;
            if (row >= 0)
                selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
            mPages->select(row);
            // A page inside the spread shown selects that spread: the highlight goes back to
            // its first page.
            if (row >= 0 && mPages->selected() != row)
                followShown();
        });
    // The control follows the model.
    connect(mPages.get(), &PageModel::namesChanged, this, [this] {
        mFollowing = true;
        mModel->setStringList(mPages->names());
        mFollowing = false;
        if (!mPages->names().isEmpty() && std::exchange(mLater, false)) {
            mWaiting = true;
            QMetaObject::invokeMethod(this, [this] {
                mWaiting = false;
                followShown();
            }, Qt::QueuedConnection);
        }
    });
    connect(mPages.get(), &PageModel::shownChanged, this, [this] { followShown(); });
    connect(mPages.get(), &PageModel::selectionChanged, this, [this](int index) {
        if (index < 0)
            highlight(-1);
        emit changed();
    });
}

ImageListBox::~ImageListBox() = default;

void ImageListBox::setItems(const QStringList& items)
{
    mPages->setNames(items);
}

void ImageListBox::clear()
{
    setItems({});
}

int ImageListBox::count() const
{
    return mPages->count();
}

QString ImageListBox::item(int index) const
{
    return mPages->name(index);
}

const QStringList& ImageListBox::items() const
{
    return mPages->names();
}

int ImageListBox::itemIndex() const
{
    return mPages->selected();
}

void ImageListBox::setItemIndex(int index)
{
    mPages->select(index);
}

void ImageListBox::followShown()
{
    if (!mWaiting)
        highlight(mPages->selected() >= 0 ? mPages->shown() : -1);
}

void ImageListBox::followLater(bool later)
{
    mLater = later;
}

void ImageListBox::highlight(int row)
{
    mFollowing = true;
    if (row < 0 || row >= mModel->rowCount()) {
        selectionModel()->clear();
    } else if (currentIndex().row() != row || !selectionModel()->isRowSelected(row, QModelIndex())) {
        const QModelIndex target = mModel->index(row);
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
        scrollTo(target);
    }
    mFollowing = false;
}

void ImageListBox::resizeEvent(QResizeEvent* event)
{
    // One column top to bottom unless two or more 500-wide columns fit side by side.
    const bool columns = width() >= 2 * kEntryWidth;
    if (columns != isWrapping()) {
        setFlow(columns ? LeftToRight : TopToBottom);
        setWrapping(columns);
    }
    QListView::resizeEvent(event);
}

int ImageListBox::indexAtPoint(QPoint pos) const
{
    const QModelIndex index = indexAt(pos);
    return index.isValid() ? index.row() : -1;
}

} // namespace duofolio
