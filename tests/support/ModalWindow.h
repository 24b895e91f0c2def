// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>

namespace duofolio::test {

// Stands in for a file dialog or a message box where a fake answers: a real modal window is
// up over the other windows while `whileOpen` runs (the user's input during the dialog), then
// it closes. Mouse and key events that reach the other windows meanwhile are dropped, as they
// are under a real dialog.
inline void runModalWindow(QWidget* parent, const std::function<void()>& whileOpen)
{
    QDialog modal(parent);
    modal.setModal(true);
    QTimer::singleShot(0, &modal, [&] {
        whileOpen();
        modal.reject();
    });
    modal.exec();
}

} // namespace duofolio::test
