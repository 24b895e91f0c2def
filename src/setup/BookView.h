// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace duofolio {

// What the book controller needs of the window, and no more: the caption and the progress
// beside the page slider, what the window shows before an open (kept, and put back when a cut
// takes the page away), the strip of thumbnails, and the signs of a wait. The window
// implements it; a test may implement it with a recorder.
class BookView {
public:
    virtual ~BookView() = default;

    virtual QString caption() const = 0;
    virtual void setCaption(const QString& text) = 0;
    // The background work's progress beside the page slider; an empty text hides it.
    virtual void showProgress(const QString& text) = 0;

    // What the window shows (the picture, its status row, the page slider, the page shown) is
    // kept as an open begins, and put back as a failed open leaves it when the work cuts the
    // book short before the page the user is on.
    virtual void rememberShown() = 0;
    virtual void restoreShown() = 0;
    // A cut kept the page shown, now at `index` of `count` pages: the page slider and number.
    virtual void showKeptAt(int index, int count) = 0;
    // The cut took away the page beside the one shown: the spread is shown again (a failure of
    // its own is reported on its own).
    virtual void showSpreadAgain() = 0;
    // The pages changed under the thumbnails (more became readable, a cut): they are drawn
    // again, now or when the strip is next shown. reset: the strip starts again from the first.
    virtual void thumbnailsChanged() = 0;
    virtual void thumbnailsReset() = 0;
    // Pages became readable: the spreads around the one shown are read ahead again.
    virtual void readAround() = 0;
    // While the window waits for pages: the busy cursor, and keys and clicks dropped.
    virtual void setWaiting(bool waiting) = 0;
    // A failure met in the background, reported in an error box.
    virtual void report(const QString& error) = 0;
};

} // namespace duofolio
