// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Services.h"

#include <QList>
#include <QMessageBox>

namespace duofolio::test {

// A dialog service that records every box and answers from a script (OK / the default
// button when the script is empty). Registers itself while it lives.
class RecordingDialogs : public DialogService {
public:
    struct Box {
        Kind kind;
        QString text;
        int buttons;
        int defaultButton;
    };
    RecordingDialogs() { Services::setDialog(this); }
    ~RecordingDialogs() override { Services::setDialog(nullptr); }

    int messageDialog(Kind kind, const QString& text, int buttons, int defaultButton) override
    {
        boxes.append({ kind, text, buttons, defaultButton });
        return answers.isEmpty() ? defaultButton : answers.takeFirst();
    }

    QList<Box> boxes;
    QList<int> answers; // QMessageBox::StandardButton values, used in order
};

} // namespace duofolio::test
