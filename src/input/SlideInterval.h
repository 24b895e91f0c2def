// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace duofolio {

// The nearest integer, an exact half going to the even neighbour (2.5 -> 2, 3.5 -> 4); kept
// within the range of int.
int roundHalfEven(double value);

// The slideshow's timer interval in milliseconds for an interval slider value in seconds.
int slideIntervalMs(double seconds);

// The interval as the label and the slider's hint show it: "1秒間隔", "15秒間隔", "2.5秒間隔".
QString slideIntervalText(double seconds);

} // namespace duofolio
