// SPDX-License-Identifier: MIT
#include "unpack/LsarListing.h"

#include <algorithm>
#include <cstdint>

namespace duofolio::unpack {

namespace {

constexpr int kMaxDepth = 64;

class Scanner {
public:
    explicit Scanner(std::string_view text)
        : mText(text)
    {
    }

    bool parse(std::vector<LsarEntry>& out)
    {
        if (!expect('{'))
            return false;
        if (peek('}'))
            return ++mAt, true;
        for (;;) {
            std::string key;
            if (!string(key) || !expect(':'))
                return false;
            if (key == "lsarContents") {
                if (!contents(out))
                    return false;
            } else if (!skip(0)) {
                return false;
            }
            if (peek(','))
                ++mAt;
            else
                return expect('}');
        }
    }

private:
    void space()
    {
        while (mAt < mText.size()
            && (mText[mAt] == ' ' || mText[mAt] == '\n' || mText[mAt] == '\r' || mText[mAt] == '\t'))
            ++mAt;
    }
    bool peek(char c)
    {
        space();
        return mAt < mText.size() && mText[mAt] == c;
    }
    bool expect(char c)
    {
        if (!peek(c))
            return false;
        ++mAt;
        return true;
    }
    static void utf8(std::string& out, uint32_t cp)
    {
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xc0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3f)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xe0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3f)));
            out.push_back(char(0x80 | (cp & 0x3f)));
        } else {
            out.push_back(char(0xf0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3f)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3f)));
            out.push_back(char(0x80 | (cp & 0x3f)));
        }
    }
    bool hex4(uint32_t& value)
    {
        if (mText.size() - mAt < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = mText[mAt++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= uint32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= uint32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= uint32_t(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }
    bool string(std::string& out)
    {
        if (!expect('"'))
            return false;
        while (mAt < mText.size()) {
            const char c = mText[mAt++];
            if (c == '"')
                return true;
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (mAt >= mText.size())
                return false;
            const char e = mText[mAt++];
            switch (e) {
            case 'n': out.push_back('\n'); break;
            case 't': out.push_back('\t'); break;
            case 'r': out.push_back('\r'); break;
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 'u': {
                uint32_t cp = 0;
                if (!hex4(cp))
                    return false;
                if (cp >= 0xd800 && cp < 0xdc00 && mText.substr(mAt, 2) == "\\u") {
                    mAt += 2;
                    uint32_t low = 0;
                    if (!hex4(low))
                        return false;
                    cp = (low >= 0xdc00 && low < 0xe000) ? 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00)
                                                          : 0xfffd;
                } else if (cp >= 0xd800 && cp < 0xe000) {
                    cp = 0xfffd;
                }
                utf8(out, cp);
                break;
            }
            default: out.push_back(e); break;
            }
        }
        return false;
    }
    bool number(int64_t& value)
    {
        space();
        bool negative = false;
        if (mAt < mText.size() && mText[mAt] == '-')
            negative = true, ++mAt;
        const size_t start = mAt;
        uint64_t v = 0;
        while (mAt < mText.size() && mText[mAt] >= '0' && mText[mAt] <= '9') {
            if (v > (UINT64_MAX - 9) / 10)
                return false;
            v = v * 10 + uint64_t(mText[mAt++] - '0');
        }
        if (mAt == start)
            return false;
        // A fraction or exponent is passed over (no field the helper reads has one).
        while (mAt < mText.size() && std::string_view(".eE+-0123456789").find(mText[mAt]) != std::string_view::npos)
            ++mAt;
        value = negative ? -int64_t(v & INT64_MAX) : int64_t(v & INT64_MAX);
        return true;
    }
    bool skip(int depth)
    {
        if (depth > kMaxDepth)
            return false;
        space();
        if (mAt >= mText.size())
            return false;
        const char c = mText[mAt];
        if (c == '"') {
            std::string ignored;
            return string(ignored);
        }
        if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            ++mAt;
            if (peek(close))
                return ++mAt, true;
            for (;;) {
                if (c == '{') {
                    std::string key;
                    if (!string(key) || !expect(':'))
                        return false;
                }
                if (!skip(depth + 1))
                    return false;
                if (peek(','))
                    ++mAt;
                else
                    return expect(close);
            }
        }
        for (const std::string_view word : { "true", "false", "null" })
            if (mText.substr(mAt, word.size()) == word)
                return mAt += word.size(), true;
        int64_t ignored = 0;
        return number(ignored);
    }
    bool entry(LsarEntry& e)
    {
        if (!expect('{'))
            return false;
        if (peek('}'))
            return ++mAt, true;
        for (;;) {
            std::string key;
            if (!string(key) || !expect(':'))
                return false;
            int64_t value = 0;
            if (key == "XADFileName") {
                if (!peek('"') || !string(e.name))
                    return false;
            } else if (key == "XADFileSize" || key == "XADIndex" || key == "XADIsDirectory" || key == "XADIsLink"
                || key == "XADIsHardLink" || key == "XADIsEncrypted" || key == "RARCRC32" || key == "RAR5CRC32") {
                if (!number(value))
                    return false;
                if (key == "XADFileSize")
                    e.size = uint64_t(std::max<int64_t>(value, 0));
                else if (key == "XADIndex")
                    e.index = value;
                else if (key == "XADIsDirectory")
                    e.directory = value != 0;
                else if (key == "XADIsLink" || key == "XADIsHardLink")
                    e.link = e.link || value != 0;
                else if (key == "XADIsEncrypted")
                    e.encrypted = value != 0;
                else
                    e.crc = uint32_t(value);
            } else if (!skip(1)) {
                return false;
            }
            if (peek(','))
                ++mAt;
            else
                return expect('}');
        }
    }
    bool contents(std::vector<LsarEntry>& out)
    {
        if (!expect('['))
            return false;
        if (peek(']'))
            return ++mAt, true;
        for (;;) {
            LsarEntry e;
            if (!entry(e))
                return false;
            out.push_back(std::move(e));
            if (peek(','))
                ++mAt;
            else
                return expect(']');
        }
    }

    std::string_view mText;
    size_t mAt = 0;
};

} // namespace

std::optional<std::vector<LsarEntry>> parseLsarListing(std::string_view json)
{
    std::vector<LsarEntry> out;
    Scanner scanner(json);
    if (!scanner.parse(out))
        return std::nullopt;
    return out;
}

} // namespace duofolio::unpack
