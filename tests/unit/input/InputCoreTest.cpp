// SPDX-License-Identifier: MIT
#include "input/KeyStroke.h"
#include "input/PageWrap.h"
#include "input/SlideInterval.h"

#include <climits>
#include <gtest/gtest.h>

using namespace duofolio;

namespace {

struct WrapCase {
    int selected, pg, sw, count, expected;
};

TEST(PageWrap, WrapsAroundBothEndsWithoutKeepingTheSpread)
{
    const WrapCase cases[] = {
        // Ten images.
        { 6, 2, +1, 10, 8 },
        { 8, 2, +1, 10, 0 }, // past the end: the first image, not a clamp to 9
        { 9, 2, +1, 10, 0 },
        { 9, 1, +1, 10, 0 },
        { 1, 2, -1, 10, 9 }, // before the start: the last image
        { 0, 2, -1, 10, 9 },
        { 0, 1, -1, 10, 9 },
        { 4, 2, 0, 10, 4 },
        { -1, 2, +1, 10, 1 }, // nothing selected yet
        // Empty list: forward asks for 0, back for -1; neither selects anything.
        { -1, 2, +1, 0, 0 },
        { -1, 2, -1, 0, -1 },
        { -1, 1, -1, 0, -1 },
        // One image: every turn lands on 0 again.
        { 0, 2, +1, 1, 0 },
        { 0, 1, -1, 1, 0 },
        { 0, 2, -1, 1, 0 },
        // Two images.
        { 0, 2, +1, 2, 0 },
        { 1, 2, +1, 2, 0 },
        { 0, 1, +1, 2, 1 },
        { 0, 2, -1, 2, 1 },
        { 1, 2, -1, 2, 1 },
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(
            testing::Message() << "from " << c.selected << " by " << c.pg * c.sw << " of " << c.count);
        EXPECT_EQ(wrapPageIndex(c.selected, c.pg, c.sw, c.count), c.expected);
    }
}

TEST(PageWrap, StepPerModeAndWheelSign)
{
    EXPECT_EQ(pageStepForMode(kModeR), 2);
    EXPECT_EQ(pageStepForMode(kModeL), 2);
    EXPECT_EQ(pageStepForMode(kModeT), 1);
    EXPECT_EQ(wheelSign(120), 1);
    EXPECT_EQ(wheelSign(1), 1);
    EXPECT_EQ(wheelSign(-960), -1);
    EXPECT_EQ(wheelSign(0), 0);
    EXPECT_EQ(wheelSign(INT_MIN), -1);
}

TEST(SlideInterval, RoundsHalvesToEven)
{
    const std::pair<double, int> cases[] = { { 0.5, 0 }, { 1.5, 2 }, { 2.5, 2 }, { 3.5, 4 }, { -0.5, 0 },
        { -1.5, -2 }, { 2.4999, 2 }, { 2.5001, 3 }, { 7.0, 7 }, { 1e12, INT_MAX }, { -1e12, INT_MIN } };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(roundHalfEven(value), expected);
    }
}

TEST(SlideInterval, MillisecondsAndText)
{
    EXPECT_EQ(slideIntervalMs(1), 1000);
    EXPECT_EQ(slideIntervalMs(60), 60000);
    EXPECT_EQ(slideIntervalMs(0.0025), 2); // 2.5 ms: the even neighbour
    EXPECT_EQ(slideIntervalText(1), QStringLiteral("1秒間隔"));
    EXPECT_EQ(slideIntervalText(15), QStringLiteral("15秒間隔"));
    EXPECT_EQ(slideIntervalText(60), QStringLiteral("60秒間隔"));
    EXPECT_EQ(slideIntervalText(2.5), QStringLiteral("2.5秒間隔"));
}

struct StrokeCase {
    const char* name;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    QString text;
    quint16 key;
    QChar keyChar;
};

TEST(KeyStroke, LettersArriveAsCharactersOnlyWithoutCtrlOrAlt)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const StrokeCase cases[] = {
        { "o", Qt::Key_O, none, "o", 0, QLatin1Char('o') },
        { "Shift+o", Qt::Key_O, Qt::ShiftModifier, "O", 0, QLatin1Char('O') },
        { "Caps o", Qt::Key_O, none, "O", 0, QLatin1Char('O') },
        { "Ctrl+o", Qt::Key_O, Qt::ControlModifier, QString(QChar(0x0f)), 79, QChar() },
        { "Ctrl+Shift+o", Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier, QString(QChar(0x0f)), 79,
            QChar() },
        { "Alt+o", Qt::Key_O, Qt::AltModifier, "o", 79, QChar() },
        { "space", Qt::Key_Space, none, " ", 0, QLatin1Char(' ') },
        { "Shift+space", Qt::Key_Space, Qt::ShiftModifier, " ", 0, QLatin1Char(' ') },
        { "Ctrl+space", Qt::Key_Space, Qt::ControlModifier, " ", kKeySpace, QChar() },
        { "[", Qt::Key_BracketLeft, none, "[", 0, QLatin1Char('[') },
        { "Ctrl+[", Qt::Key_BracketLeft, Qt::ControlModifier, QString(QChar(0x1b)), 219, QChar() },
        { "Right", Qt::Key_Right, none, "", kKeyRight, QChar() },
        { "Shift+Left", Qt::Key_Left, Qt::ShiftModifier, "", kKeyLeft, QChar() },
        { "Alt+Home", Qt::Key_Home, Qt::AltModifier, "", kKeyHome, QChar() },
        { "Page Up", Qt::Key_PageUp, none, "", kKeyPageUp, QChar() },
        { "Ctrl+Page Down", Qt::Key_PageDown, Qt::ControlModifier, "", kKeyPageDown, QChar() },
        { "keypad Home", Qt::Key_Home, Qt::KeypadModifier, "", kKeyHome, QChar() },
        { "End", Qt::Key_End, none, "", kKeyEnd, QChar() },
        { "Up", Qt::Key_Up, none, "", kKeyUp, QChar() },
        { "Down", Qt::Key_Down, none, "", kKeyDown, QChar() },
        { "Return", Qt::Key_Return, none, "\r", kKeyEnter, QChar() },
        { "Escape", Qt::Key_Escape, none, QString(QChar(0x1b)), 27, QChar() },
        { "F5", Qt::Key_F5, none, "", 116, QChar() },
        { "keypad 7", Qt::Key_7, Qt::KeypadModifier, "7", 0, QLatin1Char('7') },
        { "Ctrl+keypad 7", Qt::Key_7, Qt::ControlModifier | Qt::KeypadModifier, "7", 103, QChar() },
    };
    for (const StrokeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyStroke stroke = keyStrokeFromQt(c.qtKey, c.text, c.modifiers);
        EXPECT_EQ(stroke.key, c.key);
        EXPECT_EQ(stroke.keyChar, c.keyChar);
    }
}

TEST(KeyStroke, ButtonClickKeysAreSpaceAndEnterWithoutModifiers)
{
    EXPECT_TRUE(isButtonClickKey(Qt::Key_Space, Qt::NoModifier));
    EXPECT_TRUE(isButtonClickKey(Qt::Key_Return, Qt::NoModifier));
    EXPECT_TRUE(isButtonClickKey(Qt::Key_Enter, Qt::KeypadModifier));
    EXPECT_FALSE(isButtonClickKey(Qt::Key_Space, Qt::ControlModifier));
    EXPECT_FALSE(isButtonClickKey(Qt::Key_Space, Qt::ShiftModifier));
    EXPECT_FALSE(isButtonClickKey(Qt::Key_Return, Qt::AltModifier));
    EXPECT_FALSE(isButtonClickKey(Qt::Key_M, Qt::NoModifier));
}

} // namespace
