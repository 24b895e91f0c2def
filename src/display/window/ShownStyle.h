// SPDX-License-Identifier: MIT
#pragma once

#include "display/PageModel.h"

class TForm1;

namespace duofolio {

// How the window shows its spreads now (arrangement, and with fit on the area they are fitted
// into), for the spreads made ahead of their display.
PageModel::SpreadStyle shownStyle(const TForm1& form);

} // namespace duofolio
