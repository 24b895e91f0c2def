// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

namespace duofolio {

// The order in which people number pages: runs of digits compare by their value (p2 before
// p10, "Vol 9" before "Vol 10"), letters without regard to case, every other character by its
// code. Names that this leaves equal ("p01" and "p1", "A" and "a") are ordered by their plain
// text, so the order is total and a sort gives the same list whatever order it started from.
class NaturalOrder {
public:
    // The name with every letter upper-cased (per UTF-16 unit): the form compareKeys() takes,
    // worth keeping when one name is compared many times.
    static QString foldCase(const QString& name);
    // Compares two folded names: digit runs by value, everything else by code. Runs of equal
    // value but different leading zeros compare equal. <0, 0 or >0.
    static int compareKeys(const QString& a, const QString& b);
    // The total order: compareKeys of the folded names, then the plain names.
    static bool less(const QString& a, const QString& b);
    // Sorts names into that order.
    static void sort(QStringList& names);
};

} // namespace duofolio
