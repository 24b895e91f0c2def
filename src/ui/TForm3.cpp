// SPDX-License-Identifier: MIT
#include "ui/TForm3.h"

TForm3* Form3 = nullptr;

TForm3::TForm3(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("Form3");
    setWindowTitle("About Duofolio");
}
