// SPDX-License-Identifier: MIT
#include "ui/TForm1.h"

void TForm1::listset() { }
void TForm1::filMeiFromZip(const QString&) { }
