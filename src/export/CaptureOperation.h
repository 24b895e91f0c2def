// SPDX-License-Identifier: MIT
#pragma once

namespace duofolio {

// What myGazouCapture does with the shown picture. Its parameter stays a plain int with these
// values, so every caller names the operation instead of its number.
enum CaptureOperation : int {
    kCaptureSave = 1, // the save dialog, then the chosen file
    kCaptureCopy = 2, // the clipboard
    kCaptureWallpaper = 3, // after a Yes, the wallpaper (through a copy in GAZO)
    kCaptureOpen = 4, // the associated program (through a copy in GAZO)
};

} // namespace duofolio
