// SPDX-License-Identifier: MIT
#pragma once

#include <QListView>

class QStringListModel;

namespace duofolio {

// The image list: one text per page, in page order. Backed by a string model with uniform
// item sizes, so a list of 100,000 paths fills in one update. Its selected index is the
// current page; changed() fires only when that index really changes. Entries are 19 high and
// 500 wide, so long paths scroll sideways; a list at least 1000 wide lays them out in as many
// 500-wide columns as fit.
class ImageListBox : public QListView {
    Q_OBJECT
public:
    explicit ImageListBox(QWidget* parent = nullptr);

    void setItems(const QStringList& items); // replaces every entry; nothing selected after
    void clear();
    int count() const;
    QString item(int index) const;
    const QStringList& items() const { return mItems; }
    int itemIndex() const; // -1 when nothing is selected
    void setItemIndex(int index); // out-of-range values select nothing
    int indexAtPoint(QPoint pos) const; // -1 below the last entry

signals:
    void changed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QStringListModel* mModel;
    QStringList mItems;
    int mIndex = -1;
};

} // namespace duofolio
