// SPDX-License-Identifier: MIT
#include "catalogue/MaskFilter.h"

namespace duofolio {

namespace {

inline char16_t fold(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= 'A' && u <= 'Z') ? char16_t(u + ('a' - 'A')) : u;
    return c.toCaseFolded().unicode();
}

// Matches with "*" only; the mask is already folded. Backtracks to the last "*" seen, so the
// cost stays linear in name length times the number of stars.
bool matchFolded(QStringView name, QStringView mask)
{
    qsizetype n = 0, m = 0, starM = -1, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == u'*') {
            starM = ++m;
            starN = n;
        } else if (m < mask.size() && mask[m].unicode() == fold(name[n])) {
            ++m;
            ++n;
        } else if (starM >= 0) {
            m = starM;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

QString folded(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = QChar(fold(c));
    return out;
}

} // namespace

MaskFilter::MaskFilter(const QString& maskText)
{
    if (!maskText.isEmpty())
        mMasks = maskText.split(u';');
    mFolded.reserve(mMasks.size());
    for (const QString& mask : mMasks)
        mFolded.append(folded(mask));
}

bool MaskFilter::accepts(QStringView name) const
{
    for (const QString& mask : mFolded) {
        if (matchFolded(name, mask))
            return true;
    }
    return false;
}

bool MaskFilter::matches(QStringView name, QStringView mask)
{
    return matchFolded(name, folded(mask.toString()));
}

} // namespace duofolio
