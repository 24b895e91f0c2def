// SPDX-License-Identifier: MIT
#include "ui/LiveTexts.h"

#include <QLabel>

namespace duofolio {

void LiveTexts::add(std::function<void()> set)
{
    set();
    mSetters.push_back(std::move(set));
}

void LiveTexts::placeholder(QLabel* label, Text text)
{
    const std::size_t at = mPlaceholders.size();
    mPlaceholders.push_back({ label, QString() });
    add([this, at, text = std::move(text)] {
        Placeholder& p = mPlaceholders[at];
        if (p.label->text() != p.shown)
            return; // the program has put its own text there
        p.shown = text();
        p.label->setText(p.shown);
    });
}

bool LiveTexts::showsPlaceholder(const QLabel* label) const
{
    for (const Placeholder& p : mPlaceholders)
        if (p.label == label)
            return p.label->text() == p.shown;
    return false;
}

void LiveTexts::retranslate()
{
    for (const auto& set : mSetters)
        set();
}

} // namespace duofolio
