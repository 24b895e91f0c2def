// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Services.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace duofolio {

// Holds the message boxes that come up while the main window starts (a remembered path that
// is gone, an argument that is no picture, a start path that fails) until the window is on the
// screen, and then shows them over it. The start-up runs in the window's show handler, before
// the window system maps the window: a box shown there would stand alone on an empty desktop,
// with the window appearing only after it is answered.
// While it holds, it is the dialog service, and every box is answered with its default button
// (the start-up's boxes are all OK boxes).
class StartupBoxes : public QObject, public DialogService {
public:
    // Starts holding: registers itself as the dialog service.
    explicit StartupBoxes(QWidget* window);
    ~StartupBoxes() override;
    // Ends the holding (the service that was registered is back) and shows the boxes held,
    // through that service, once the window is exposed; then goes.
    void release();

    int messageDialog(Kind kind, const QString& text, int buttons, int defaultButton) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Box {
        Kind kind;
        QString text;
        int buttons;
        int defaultButton;
    };
    void showHeld();

    QPointer<QWidget> mWindow;
    DialogService* mBefore;
    bool mHolding = true;
    QList<Box> mHeld;
};

} // namespace duofolio
