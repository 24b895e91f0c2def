// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace duofolio {

// The file-name filter of the folder walk: ";"-separated wildcard masks matched against a bare
// file name without regard to letter case. "*" matches any run of characters (also an empty
// one); every other character matches itself, "?" included. Empty pieces stay empty masks
// (they match only an empty name) and an empty mask text accepts nothing.
class MaskFilter {
public:
    explicit MaskFilter(const QString& maskText);

    // True at the first mask that matches the whole name.
    bool accepts(QStringView name) const;
    const QStringList& masks() const { return mMasks; }

    static bool matches(QStringView name, QStringView mask);

private:
    QStringList mMasks; // as given, in order
    QStringList mFolded; // case-folded, for matching
};

} // namespace duofolio
