// SPDX-License-Identifier: MIT
#include "ui/ErrorGuard.h"

#include "platform/Services.h"

#include <QLoggingCategory>
#include <QMessageBox>

Q_LOGGING_CATEGORY(lcErrors, "duofolio.errors")

namespace duofolio {

void showError(const QString& message)
{
    if (DialogService* dialog = Services::dialog()) {
        dialog->messageDialog(DialogService::Error, message, QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    qCWarning(lcErrors).noquote() << message;
}

} // namespace duofolio
