// SPDX-License-Identifier: MIT
#pragma once

#include <QChar>
#include <QString>
#include <Qt>

namespace duofolio {

// Key codes of the viewer's key map (the classic virtual-key numbering).
enum KeyCode : quint16 {
    kKeyEnter = 13,
    kKeySpace = 32,
    kKeyPageUp = 33,
    kKeyPageDown = 34,
    kKeyEnd = 35,
    kKeyHome = 36,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDown = 40,
};

// A key press as the key map sees it: a key code or a character, 0 for none. A key that
// types a character, pressed without Ctrl or Alt, arrives as that character (Shift and Caps
// Lock give its capital) and key code 0; with Ctrl or Alt held it arrives as its key code and
// no character. Keys that type nothing (arrows, Home, Page Up, function keys) arrive as their
// key code. A handler consumes a part by setting it to 0.
struct KeyStroke {
    quint16 key = 0;
    QChar keyChar;
};

// Translates a Qt key press (key, the text it types, the modifiers) into a KeyStroke.
KeyStroke keyStrokeFromQt(int qtKey, const QString& text, Qt::KeyboardModifiers modifiers);

// The key code of a Qt key, or 0 when it has none.
quint16 keyCodeFromQt(int qtKey, Qt::KeyboardModifiers modifiers);

// True for Space or Enter pressed without Shift, Ctrl or Alt: a focused push button takes
// it as a click.
bool isButtonClickKey(int qtKey, Qt::KeyboardModifiers modifiers);

} // namespace duofolio
