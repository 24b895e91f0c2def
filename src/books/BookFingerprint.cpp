// SPDX-License-Identifier: MIT
#include "books/BookFingerprint.h"

#include <QCryptographicHash>

namespace duofolio {

QString BookFingerprint::of(const QList<Entry>& entries)
{
    if (entries.isEmpty())
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto addNumber = [&](quint64 value) {
        char bytes[8];
        for (int i = 0; i < 8; ++i)
            bytes[i] = char(value >> (8 * i));
        hash.addData(QByteArrayView(bytes, 8));
    };
    addNumber(quint64(entries.size()));
    for (qsizetype i = 0; i < entries.size() && i < kEntries; ++i) {
        const QByteArray name = entries[i].name.toUtf8();
        addNumber(quint64(name.size()));
        hash.addData(name);
        addNumber(entries[i].check);
    }
    // The version in front: a later way of forming it never matches this one by chance.
    return QStringLiteral("1:") + QString::fromLatin1(hash.result().toHex());
}

} // namespace duofolio
