// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

namespace duofolio {

// Turns the raw name bytes of a ZIP entry into text: UTF-8 when the entry's flag bit 11 says
// so; otherwise the OEM code page of the system that made the archive. Archives made on
// Japanese systems use CP932, so names that are valid CP932 are read as such, every other name
// as CP437. One decoder is used by one thread at a time.
class ZipNameDecoder {
public:
    ZipNameDecoder();
    ~ZipNameDecoder();
    ZipNameDecoder(const ZipNameDecoder&) = delete;
    ZipNameDecoder& operator=(const ZipNameDecoder&) = delete;

    QString decode(const QByteArray& raw, bool utf8Flag);

private:
    bool convert(void* cd, const QByteArray& raw, QString& out);
    void* mCp932;
    void* mCp437;
};

} // namespace duofolio
