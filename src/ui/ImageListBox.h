// SPDX-License-Identifier: MIT
#pragma once

#include <QListView>
#include <memory>

class QStringListModel;

namespace duofolio {

class PageModel;

// The image list control: a view of a page model. It shows the model's names, one text per
// page in page order, and highlights the page shown (the model's shown page, while a page is
// selected): during a wait for a page not read yet the highlight stays on the page still on
// screen. A click on an entry selects it in the model; nothing else of the model goes through
// this control. Backed by a string model with uniform item sizes, so a list of 100,000 paths
// fills in one update. changed() fires when the model's selection really changes. Entries are
// 19 high and 500 wide, so long paths scroll sideways; a list at least 1000 wide lays them out
// in as many 500-wide columns as fit.
class ImageListBox : public QListView {
    Q_OBJECT
public:
    explicit ImageListBox(QWidget* parent = nullptr); // with a page model of its own
    explicit ImageListBox(std::shared_ptr<PageModel> pages, QWidget* parent = nullptr);
    ~ImageListBox() override;

    PageModel& pages() const { return *mPages; }

    // The model's list and selection, under the control's fixed names.
    void setItems(const QStringList& items); // replaces every entry; nothing selected after
    void clear();
    int count() const;
    QString item(int index) const;
    const QStringList& items() const;
    int itemIndex() const; // -1 when nothing is selected
    void setItemIndex(int index); // out-of-range values select nothing
    int indexAtPoint(QPoint pos) const; // -1 below the last entry
    // The highlight on the page shown (none while nothing is selected).
    void followShown();
    // On: the highlight of the next list set follows on the next pass of the event loop, not
    // at once (laying out a new list for it would hold up the picture of a book just opened).
    void followLater(bool later);

signals:
    void changed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void highlight(int row);

    std::shared_ptr<PageModel> mPages;
    QStringListModel* mModel;
    bool mFollowing = false; // the highlight is being moved to follow the model
    bool mLater = false; // followLater() was asked and no list was set since
    bool mWaiting = false; // a new list's highlight waits for the next pass
};

} // namespace duofolio
