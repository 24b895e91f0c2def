// SPDX-License-Identifier: MIT
#include "ui/TForm1.h"

void TForm1::pageMekuru(int, int) { }
void TForm1::wheelMekuru(Qt::KeyboardModifiers, int) { }
void TForm1::ImageViewer1MouseWheel(Qt::KeyboardModifiers, int) { }
void TForm1::tbrPageMouseWheel(Qt::KeyboardModifiers, int) { }
void TForm1::tbrPageChange() { }
void TForm1::btnMaeMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, float, float) { }
void TForm1::btnTugiMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, float, float) { }
void TForm1::pmnSaisyoClick() { }
void TForm1::pmn2PageMaeClick() { }
void TForm1::pmn1pageMaeClick() { }
void TForm1::pmSubTugi1Click() { }
void TForm1::pmSubTugi2Click() { }
void TForm1::pmnSaigoClick() { }
void TForm1::FormKeyDown(quint16&, QChar&, Qt::KeyboardModifiers) { }
void TForm1::ListBox1KeyDown(quint16&, QChar&, Qt::KeyboardModifiers) { }
void TForm1::ListBox1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, float, float) { }
void TForm1::acListViewExecute() { }
void TForm1::acAboutExecute() { }
void TForm1::Switch1Switch() { }
void TForm1::pmnSlideOnOffClick() { }
void TForm1::tbrSlideChange() { }
void TForm1::tmrSlideTimer() { }
bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    return QWidget::eventFilter(watched, event);
}
void TForm1::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
}
