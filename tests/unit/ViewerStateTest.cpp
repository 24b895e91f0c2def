// SPDX-License-Identifier: MIT
#include "setup/ViewerState.h"

#include <gtest/gtest.h>

using namespace duofolio;

TEST(ViewerState, BuildersGiveTheMasksAndTheDialogFilter)
{
    EXPECT_EQ(buildMaskList().toStdString(), "*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.webp;*.ico;*.tif;*.tiff;*.avif;*.jxl;*.heic;*.heif");
    EXPECT_EQ(buildOpenFilter().toStdString(),
        "ALL|*.*|.jpg|*.jpg|.jpeg|*.jpeg|.png|*.png|.bmp|*.bmp|.gif|*.gif|.webp|*.webp|.ico|*.ico|.tif|*.tif|"
        ".tiff|*.tiff|.avif|*.avif|.jxl|*.jxl|.heic|*.heic|.heif|*.heif|.zip|*.zip|.cbz|*.cbz|.rar|*.rar|.cbr|*.cbr|.7z|*.7z|.cb7|*.cb7|.tar|*.tar|.cbt|*."
        "cbt|");
}
