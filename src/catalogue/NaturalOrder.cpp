// SPDX-License-Identifier: MIT
#include "catalogue/NaturalOrder.h"

#include <algorithm>
#include <vector>

namespace duofolio {

namespace {

// ASCII and other decimal digits (full-width ones in Japanese names) count as digits.
bool isDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= '0' && u <= '9';
    return c.isDigit() && c.digitValue() >= 0;
}

int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x80 ? u - '0' : c.digitValue();
}

// The run of digits starting at i: where its first significant digit is and where it ends.
void digitRun(const QString& s, qsizetype i, qsizetype* significant, qsizetype* end)
{
    qsizetype j = i;
    while (j < s.size() && isDigit(s[j]) && digitValue(s[j]) == 0)
        ++j;
    *significant = j;
    while (j < s.size() && isDigit(s[j]))
        ++j;
    *end = j;
}

} // namespace

QString NaturalOrder::foldCase(const QString& name)
{
    QString key = name;
    for (QChar& c : key) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            if (u >= 'a' && u <= 'z')
                c = QChar(char16_t(u - ('a' - 'A')));
        } else {
            c = c.toUpper();
        }
    }
    return key;
}

int NaturalOrder::compareKeys(const QString& a, const QString& b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            qsizetype sa, ea, sb, eb;
            digitRun(a, i, &sa, &ea);
            digitRun(b, j, &sb, &eb);
            // More significant digits is the larger value; equal lengths compare digit by digit.
            const qsizetype la = ea - sa, lb = eb - sb;
            if (la != lb)
                return la < lb ? -1 : 1;
            for (qsizetype k = 0; k < la; ++k) {
                const int da = digitValue(a[sa + k]), db = digitValue(b[sb + k]);
                if (da != db)
                    return da < db ? -1 : 1;
            }
            i = ea;
            j = eb;
            continue;
        }
        if (a[i] != b[j])
            return a[i].unicode() < b[j].unicode() ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

bool NaturalOrder::less(const QString& a, const QString& b)
{
    const int c = compareKeys(foldCase(a), foldCase(b));
    return c != 0 ? c < 0 : a < b;
}

void NaturalOrder::sort(QStringList& names)
{
    struct Keyed {
        QString key;
        QString name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(names.size());
    for (const QString& name : names)
        keyed.push_back({ foldCase(name), name });
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& x, const Keyed& y) {
        const int c = compareKeys(x.key, y.key);
        return c != 0 ? c < 0 : x.name < y.name;
    });
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[size_t(i)].name);
}

} // namespace duofolio
