// SPDX-License-Identifier: MIT
#include "ui/TForm1.h"

void TForm1::myBitmapZdraw(const QImage&, const QImage&, QImage&) { }
void TForm1::gazoHyojFromList() { }
void TForm1::myGazoHyoj(int) { }
void TForm1::myListZipHyoji(int, const QString&) { }
void TForm1::bairituHyoj() { }
void TForm1::ListBox1Change() { }
void TForm1::pnlRResized() { }
void TForm1::tbrBairituChange() { }
void TForm1::tbrBairituMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, float, float) { }
void TForm1::fitOnOff() { }
void TForm1::fitHabaTaka() { }
void TForm1::rightOnOff() { }
void TForm1::acFitOnOffExecute() { }
void TForm1::acFitHabaTakaExecute() { }
void TForm1::acRightOnOffExecute() { }
void TForm1::ImageViewer1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, float, float) { }
void TForm1::ImageViewer1MouseMove(Qt::KeyboardModifiers, float, float) { }
void TForm1::ImageViewer1MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, float, float) { }
