// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace duofolio {

// The zoom as the label shows it: the single-precision scale in general notation with up to
// 15 significant digits and the locale's decimal separator, cut (not rounded) to its first
// 5 characters. 1.1 shows as "1.100" and 0.01 as "0.009", since neither is exact in a float.
QString scaleText(float scale);

} // namespace duofolio
