// SPDX-License-Identifier: MIT
#include "ui/TForm1.h"

void TForm1::CreateImageControl() { }
void TForm1::thumHajimeSet() { }
void TForm1::MyImageClick(QObject*) { }
void TForm1::ThumHyoj() { }
void TForm1::ThumDraw(int) { }
void TForm1::ThumMae(int) { }
void TForm1::ThumTugi(int) { }
void TForm1::sbtnLeftClick() { }
void TForm1::sbtnLeft2Click() { }
void TForm1::sbtnLeft3Click() { }
void TForm1::sbtnRightClick() { }
void TForm1::sbtnRight2Click() { }
void TForm1::sbtnRight3Click() { }
void TForm1::acThumExeExecute() { }
