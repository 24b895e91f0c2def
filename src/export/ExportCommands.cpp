// SPDX-License-Identifier: MIT
#include "ui/TForm1.h"

void TForm1::myGazouCapture(int) { }
QString TForm1::getFilmeiNomi(const QString&)
{
    return {};
}
void TForm1::pmnKanrenClick() { }
void TForm1::listIpanKanrenOpen(int) { }
void TForm1::listZipKanrenOpen(int, const QString&) { }
void TForm1::btnSaveClick() { }
void TForm1::btnCopyClick() { }
void TForm1::btnKanrenClick() { }
void TForm1::btnKabegamiClick() { }
void TForm1::pmnSaveClick() { }
void TForm1::pmnCopyClick() { }
void TForm1::pmnGamenkanrenClick() { }
void TForm1::pmnKabegamiClick() { }
