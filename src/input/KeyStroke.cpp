// SPDX-License-Identifier: MIT
#include "input/KeyStroke.h"

namespace duofolio {

namespace {

struct KeyPair {
    int qtKey;
    quint16 code;
};

// Keys whose code is not their Latin-1 capital or digit.
constexpr KeyPair kNamedKeys[] = {
    { Qt::Key_Backspace, 8 },
    { Qt::Key_Tab, 9 },
    { Qt::Key_Backtab, 9 },
    { Qt::Key_Return, kKeyEnter },
    { Qt::Key_Enter, kKeyEnter },
    { Qt::Key_Shift, 16 },
    { Qt::Key_Control, 17 },
    { Qt::Key_Alt, 18 },
    { Qt::Key_Pause, 19 },
    { Qt::Key_CapsLock, 20 },
    { Qt::Key_Escape, 27 },
    { Qt::Key_Space, kKeySpace },
    { Qt::Key_PageUp, kKeyPageUp },
    { Qt::Key_PageDown, kKeyPageDown },
    { Qt::Key_End, kKeyEnd },
    { Qt::Key_Home, kKeyHome },
    { Qt::Key_Left, kKeyLeft },
    { Qt::Key_Up, kKeyUp },
    { Qt::Key_Right, kKeyRight },
    { Qt::Key_Down, kKeyDown },
    { Qt::Key_Print, 44 },
    { Qt::Key_Insert, 45 },
    { Qt::Key_Delete, 46 },
    { Qt::Key_Menu, 93 },
    { Qt::Key_NumLock, 144 },
    { Qt::Key_ScrollLock, 145 },
    // Punctuation keys of a US layout, shifted or not.
    { Qt::Key_Semicolon, 186 },
    { Qt::Key_Colon, 186 },
    { Qt::Key_Equal, 187 },
    { Qt::Key_Plus, 187 },
    { Qt::Key_Comma, 188 },
    { Qt::Key_Less, 188 },
    { Qt::Key_Minus, 189 },
    { Qt::Key_Underscore, 189 },
    { Qt::Key_Period, 190 },
    { Qt::Key_Greater, 190 },
    { Qt::Key_Slash, 191 },
    { Qt::Key_Question, 191 },
    { Qt::Key_QuoteLeft, 192 },
    { Qt::Key_AsciiTilde, 192 },
    { Qt::Key_BracketLeft, 219 },
    { Qt::Key_BraceLeft, 219 },
    { Qt::Key_Backslash, 220 },
    { Qt::Key_Bar, 220 },
    { Qt::Key_BracketRight, 221 },
    { Qt::Key_BraceRight, 221 },
    { Qt::Key_Apostrophe, 222 },
    { Qt::Key_QuoteDbl, 222 },
};

// Number-pad keys with Num Lock on.
constexpr KeyPair kPadKeys[] = {
    { Qt::Key_Asterisk, 106 },
    { Qt::Key_Plus, 107 },
    { Qt::Key_Minus, 109 },
    { Qt::Key_Period, 110 },
    { Qt::Key_Comma, 110 },
    { Qt::Key_Slash, 111 },
};

} // namespace

quint16 keyCodeFromQt(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const bool pad = modifiers.testFlag(Qt::KeypadModifier);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return quint16(pad ? 96 + (qtKey - Qt::Key_0) : qtKey);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return quint16(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return quint16(112 + (qtKey - Qt::Key_F1));
    if (pad) {
        for (const KeyPair& pair : kPadKeys)
            if (pair.qtKey == qtKey)
                return pair.code;
    }
    for (const KeyPair& pair : kNamedKeys)
        if (pair.qtKey == qtKey)
            return pair.code;
    return 0;
}

KeyStroke keyStrokeFromQt(int qtKey, const QString& text, Qt::KeyboardModifiers modifiers)
{
    KeyStroke stroke;
    const bool commandHeld = modifiers & (Qt::ControlModifier | Qt::AltModifier);
    if (!commandHeld && text.size() == 1 && text.at(0).isPrint()) {
        stroke.keyChar = text.at(0);
        return stroke;
    }
    stroke.key = keyCodeFromQt(qtKey, modifiers);
    return stroke;
}

bool isButtonClickKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return qtKey == Qt::Key_Space || qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter;
}

} // namespace duofolio
