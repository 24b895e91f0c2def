// SPDX-License-Identifier: MIT
#pragma once

#include "base/Error.h"

#include <QCoreApplication>
#include <QString>
#include <exception>

namespace duofolio {

// Shows a failure in an error box through the dialog service (or logs it where none is
// offered).
void showError(const QString& message);

// The one boundary every event handler runs behind: an exception becomes an error box with
// its message and never crosses Qt's event loop.
template <class F> void guardCall(F&& handler)
{
    try {
        handler();
    } catch (const Error& e) {
        showError(e.message());
    } catch (const std::exception& e) {
        showError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showError(QCoreApplication::translate("ErrorGuard", "不明なエラーが発生しました。"));
    }
}

} // namespace duofolio
