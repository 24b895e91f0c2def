// SPDX-License-Identifier: MIT
#include "catalogue/ZipNameDecoder.h"

#include <iconv.h>
#include <vector>

namespace duofolio {

namespace {
const iconv_t kNone = iconv_t(-1);

bool isAscii(const QByteArray& raw)
{
    for (char c : raw)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}
} // namespace

ZipNameDecoder::ZipNameDecoder()
    : mCp932(iconv_open("UTF-8", "CP932"))
    , mCp437(iconv_open("UTF-8", "CP437"))
{
}

ZipNameDecoder::~ZipNameDecoder()
{
    if (iconv_t(mCp932) != kNone)
        iconv_close(iconv_t(mCp932));
    if (iconv_t(mCp437) != kNone)
        iconv_close(iconv_t(mCp437));
}

bool ZipNameDecoder::convert(void* handle, const QByteArray& raw, QString& out)
{
    const iconv_t cd = iconv_t(handle);
    if (cd == kNone)
        return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::vector<char> buffer(size_t(raw.size()) * 4 + 8);
    char* in = const_cast<char*>(raw.constData());
    size_t inLeft = size_t(raw.size());
    char* outPtr = buffer.data();
    size_t outLeft = buffer.size();
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft != 0)
        return false;
    if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == size_t(-1))
        return false;
    out = QString::fromUtf8(buffer.data(), qsizetype(outPtr - buffer.data()));
    return true;
}

QString ZipNameDecoder::decode(const QByteArray& raw, bool utf8Flag)
{
    if (utf8Flag)
        return QString::fromUtf8(raw);
    if (isAscii(raw))
        return QString::fromLatin1(raw);
    QString out;
    if (convert(mCp932, raw, out) || convert(mCp437, raw, out))
        return out;
    return QString::fromLatin1(raw);
}

} // namespace duofolio
