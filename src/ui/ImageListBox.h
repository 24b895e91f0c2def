// SPDX-License-Identifier: MIT
#pragma once

#include <QListView>
#include <memory>

class QStringListModel;

namespace duofolio {

class PageModel;

// The image list control: it shows a page model's names, one text per page in page order, and
// its selection is the model's. Backed by a string model with uniform item sizes, so a list of
// 100,000 paths fills in one update. Its selected index is the current page; changed() fires
// only when that index really changes. Entries are 19 high and 500 wide, so long paths scroll
// sideways; a list at least 1000 wide lays them out in as many 500-wide columns as fit.
class ImageListBox : public QListView {
    Q_OBJECT
public:
    explicit ImageListBox(QWidget* parent = nullptr); // with a page model of its own
    explicit ImageListBox(std::shared_ptr<PageModel> pages, QWidget* parent = nullptr);
    ~ImageListBox() override;

    PageModel& pages() const { return *mPages; }

    void setItems(const QStringList& items); // replaces every entry; nothing selected after
    void clear();
    int count() const;
    QString item(int index) const;
    const QStringList& items() const;
    int itemIndex() const; // -1 when nothing is selected
    void setItemIndex(int index); // out-of-range values select nothing
    int indexAtPoint(QPoint pos) const; // -1 below the last entry

signals:
    void changed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<PageModel> mPages;
    QStringListModel* mModel;
};

} // namespace duofolio
