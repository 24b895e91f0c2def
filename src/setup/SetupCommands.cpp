// SPDX-License-Identifier: MIT
#include "ui/TForm1.h"

bool TForm1::myMesejBoxOk(const QString&)
{
    return false;
}
bool TForm1::myMesejBoxYesNo(const QString&)
{
    return false;
}
void TForm1::iniYomu() { }
void TForm1::iniKaku() { }
void TForm1::FormCloseQuery(bool&) { }
void TForm1::FormShow() { }
void TForm1::newFZacFileOpen() { }
void TForm1::openFile() { }
void TForm1::openFolda() { }
void TForm1::ImageViewer1DragOver(QDragMoveEvent*) { }
void TForm1::ImageViewer1DragDrop(QDropEvent*) { }
void TForm1::btnOpenMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, float, float) { }
void TForm1::acOpenFileExecute() { }
void TForm1::acOpenFoldaExecute() { }
