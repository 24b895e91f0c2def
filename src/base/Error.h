// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <stdexcept>

namespace duofolio {

// A failure the user must be told about: the message names the file and the cause. Core code
// throws it; the window's error guard shows it in an error box.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString())
        , mMessage(message)
    {
    }
    const QString& message() const { return mMessage; }

private:
    QString mMessage;
};

} // namespace duofolio
