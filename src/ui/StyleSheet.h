// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace duofolio {

// The look shared by the main window, the About window and the busy notice.
QString styleSheet();

} // namespace duofolio
