// SPDX-License-Identifier: MIT
#include "ui/ImageListBox.h"

#include "display/PageModel.h"

#include <QResizeEvent>
#include <QStringListModel>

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
    connect(
        selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
            const int row = current.isValid() ? current.row() : -1;
            if (row == mPages->selected())
                return;
            mPages->setSelected(row);
            if (row >= 0)
                selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
            emit changed();
        });
}

ImageListBox::~ImageListBox() = default;

void ImageListBox::setItems(const QStringList& items)
{
    mPages->setNames(items);
    mModel->setStringList(items);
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
    if (index < 0 || index >= count())
        index = -1;
    if (index == mPages->selected())
        return;
    if (index < 0) {
        selectionModel()->clear(); // reports the change through currentRowChanged
        if (mPages->selected() != -1) {
            mPages->setSelected(-1);
            emit changed();
        }
        return;
    }
    const QModelIndex target = mModel->index(index);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    scrollTo(target);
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
