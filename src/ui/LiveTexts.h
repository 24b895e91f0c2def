// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>
#include <vector>

class QLabel;

namespace duofolio {

// The texts of a window that follow the language. Each text is given as a function that
// translates it; it is set at once, and set again by retranslate() when the language changes.
//
//   texts.bind(btnSave, &QWidget::setToolTip, [] { return TForm1::tr("画像を名前を付けて保存"); });
//
// A placeholder is a label's text until the program puts something else there (a path, a
// number): it follows the language only while the label still shows it.
class LiveTexts {
public:
    using Text = std::function<QString()>;
    LiveTexts() = default;
    LiveTexts(const LiveTexts&) = delete;
    LiveTexts& operator=(const LiveTexts&) = delete;

    template <class Object, class Base>
    void bind(Object* object, void (Base::*set)(const QString&), Text text)
    {
        add([object, set, text = std::move(text)] { (object->*set)(text()); });
    }
    // Runs `set` now and at every retranslate().
    void add(std::function<void()> set);
    void placeholder(QLabel* label, Text text);
    // The label shows its placeholder (in the language it was set in).
    bool showsPlaceholder(const QLabel* label) const;
    void retranslate();

private:
    std::vector<std::function<void()>> mSetters;
    struct Placeholder {
        QLabel* label;
        QString shown;
    };
    std::vector<Placeholder> mPlaceholders;
};

} // namespace duofolio
