// SPDX-License-Identifier: MIT
#include "ui/StartupBoxes.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <utility>

namespace duofolio {

StartupBoxes::StartupBoxes(QWidget* window)
    : QObject(window)
    , mWindow(window)
    , mBefore(Services::dialog())
{
    Services::setDialog(this);
}

StartupBoxes::~StartupBoxes()
{
    if (Services::dialog() == this)
        Services::setDialog(mBefore);
}

int StartupBoxes::messageDialog(Kind kind, const QString& text, int buttons, int defaultButton)
{
    if (!mHolding)
        return mBefore ? mBefore->messageDialog(kind, text, buttons, defaultButton) : defaultButton;
    mHeld.append({ kind, text, buttons, defaultButton });
    return defaultButton;
}

void StartupBoxes::release()
{
    mHolding = false;
    if (Services::dialog() == this)
        Services::setDialog(mBefore);
    QWindow* handle = mWindow ? mWindow->windowHandle() : nullptr;
    if (mHeld.isEmpty() || !handle) {
        showHeld();
        return;
    }
    if (handle->isExposed())
        QTimer::singleShot(0, this, &StartupBoxes::showHeld);
    else
        handle->installEventFilter(this);
}

bool StartupBoxes::eventFilter(QObject* watched, QEvent* event)
{
    auto* handle = qobject_cast<QWindow*>(watched);
    if (event->type() == QEvent::Expose && handle && handle->isExposed()) {
        handle->removeEventFilter(this);
        // After the window has handled its exposure: the boxes come up over a painted window.
        QTimer::singleShot(0, this, &StartupBoxes::showHeld);
    }
    return false;
}

void StartupBoxes::showHeld()
{
    const QList<Box> held = std::exchange(mHeld, {});
    // The service registered now: the one that was before, unless another took its place.
    for (const Box& box : held)
        if (DialogService* dialog = Services::dialog())
            dialog->messageDialog(box.kind, box.text, box.buttons, box.defaultButton);
    deleteLater();
}

} // namespace duofolio
