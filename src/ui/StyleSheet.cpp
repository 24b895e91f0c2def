// SPDX-License-Identifier: MIT
#include "ui/StyleSheet.h"

namespace duofolio {

QString styleSheet()
{
    return QStringLiteral(R"(
* { font-family: "IPAGothic", "IPAPGothic", sans-serif; font-size: 12px; color: #222; }
QWidget#Form1, QWidget#Form2, QWidget#Form3 { background: #f4f5f7; }
QWidget#ToolBar2, QWidget#StatusBar1, QWidget#StatusBar2 { background: #e6e8ec; }
QWidget#StatusBar2 { border-top: 1px solid #c8ccd4; }
QPushButton { background: #fdfdfe; border: 1px solid #b9bec8; border-radius: 3px; padding: 0; font-weight: bold; }
QPushButton:hover { background: #e3ecfa; border-color: #6d93d6; }
QPushButton:pressed { background: #c9daf6; }
QPushButton:focus { border: 1px solid #2f6bd1; }
QToolButton { border: none; background: transparent; font-weight: bold; }
QToolButton:hover { background: #d7e3f7; }
QListView { background: #ffffff; border: 1px solid #c8ccd4; outline: 0; }
QListView::item:selected { background: #2f6bd1; color: #ffffff; }
QLineEdit { background: #ffffff; border: 1px solid #c8ccd4; padding: 0 3px; }
QSplitter::handle { background: #d3d7de; }
QLabel#lblCaption { color: #333; }
QAbstractScrollArea#ImageViewer1 { background: #3a3d42; border: none; }
QSlider::groove:horizontal { height: 4px; background: #c3c8d1; border-radius: 2px; }
QSlider::handle:horizontal { width: 10px; margin: -6px 0; background: #2f6bd1; border-radius: 5px; }
QMenu { background: #ffffff; border: 1px solid #b9bec8; }
QMenu::item:selected { background: #2f6bd1; color: #ffffff; }
QToolTip { background: #fffbe6; color: #222; border: 1px solid #c8b865; }
)");
}

} // namespace duofolio
