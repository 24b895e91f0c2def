// SPDX-License-Identifier: MIT
#pragma once

#include "setup/BookView.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <memory>

class TForm1;

namespace duofolio {

// What the book controller sees of the main window (BookView): its caption, the progress
// beside the page slider, what it showed before an open, the thumbnail strip, and the signs of
// a wait. While the window waits for pages, keys, clicks and the wheel are dropped (not kept
// for later), the busy cursor shows, and the list keeps highlighting the page shown; a close
// and a drop still come through.
class FormBookView : public BookView {
public:
    explicit FormBookView(TForm1& form);
    ~FormBookView() override;

    QString caption() const override;
    void setCaption(const QString& text) override;
    void showProgress(const QString& text) override;
    void rememberShown() override;
    void restoreShown() override;
    void showKeptAt(int index, int count) override;
    void showSpreadAgain() override;
    void thumbnailsChanged() override;
    void thumbnailsReset() override;
    void readAround() override;
    void setWaiting(bool waiting) override;
    void report(const QString& error) override;

private:
    // What the window showed before an open.
    struct Shown {
        QImage picture;
        float scale = 1.0f;
        QString gazoban, filSaiz, filmei, filmeiHint, bairitu;
        double pageMax = 0, pageValue = 0;
        int gazoBan = 0;
    };
    class InputDrop;

    TForm1& mForm;
    Shown mShown;
    std::unique_ptr<InputDrop> mInputDrop; // while the window waits
};

} // namespace duofolio
