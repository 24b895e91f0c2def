// SPDX-License-Identifier: MIT
// The header readers of the box formats: AVIF and HEIF (ISO base media files), JPEG XL (a bare
// codestream or its container).
#include "display/ByteWindow.h"
#include "display/ExifOrientation.h"

#include <climits>
#include <vector>

namespace duofolio::HeaderSize::Formats {

namespace {

constexpr int kMaxBoxes = 4096;

struct Box {
    QByteArrayView type;
    QByteArrayView body;
};

// The boxes a view holds, in order, up to the first that does not fit in it.
std::vector<Box> boxesIn(QByteArrayView bytes)
{
    std::vector<Box> boxes;
    ByteCursor cursor(bytes);
    while (cursor.has(8) && boxes.size() < kMaxBoxes) {
        const qsizetype start = cursor.at();
        qint64 size = cursor.be32();
        const QByteArrayView type = bytes.sliced(cursor.at(), 4);
        cursor.skip(4);
        if (size == 1) {
            const qint64 high = cursor.be32();
            size = high << 32 | cursor.be32();
            if (high >> 31)
                break;
        } else if (size == 0) {
            size = bytes.size() - start; // to the end
        }
        const qsizetype header = cursor.at() - start;
        if (!cursor.ok() || size < header || size > bytes.size() - start)
            break;
        boxes.push_back({ type, bytes.sliced(cursor.at(), qsizetype(size) - header) });
        cursor.skip(qsizetype(size) - header);
    }
    return boxes;
}

const Box* find(const std::vector<Box>& boxes, const char* type)
{
    for (const Box& box : boxes)
        if (box.type == QByteArrayView(type, 4))
            return &box;
    return nullptr;
}

// A box at the top level of a file: where its body starts and how long it is (-1: to the end).
struct TopBox {
    QByteArray type;
    qint64 bodyAt = 0;
    qint64 bodySize = -1;
};

std::optional<TopBox> topBoxAt(ByteWindow& bytes, qint64 at)
{
    const auto head = bytes.get(at, 8);
    if (!head)
        return std::nullopt;
    ByteCursor cursor(*head);
    qint64 size = cursor.be32();
    TopBox box { head->sliced(4, 4).toByteArray(), at + 8, -1 };
    if (size == 1) {
        const auto large = bytes.get(at + 8, 8);
        if (!large)
            return std::nullopt;
        ByteCursor wide(*large);
        const qint64 high = wide.be32();
        if (high >> 31)
            return std::nullopt;
        size = high << 32 | wide.be32();
        box.bodyAt = at + 16;
    }
    if (size != 0) {
        if (size < box.bodyAt - at)
            return std::nullopt;
        box.bodySize = size - (box.bodyAt - at);
    }
    return box;
}

// The primary item's properties, in the order its association lists them.
std::vector<Box> primaryProperties(QByteArrayView meta)
{
    if (meta.size() < 4)
        return {};
    const std::vector<Box> boxes = boxesIn(meta.sliced(4)); // after the full box's version and flags
    const Box* pitm = find(boxes, "pitm");
    const Box* iprp = find(boxes, "iprp");
    if (!pitm || !iprp)
        return {};
    ByteCursor item(pitm->body);
    const quint32 version = item.u8();
    item.skip(3);
    const quint32 primary = version == 0 ? item.be16() : item.be32();
    const std::vector<Box> inside = boxesIn(iprp->body);
    const Box* ipco = find(inside, "ipco");
    if (!item.ok() || !ipco)
        return {};
    const std::vector<Box> properties = boxesIn(ipco->body);
    std::vector<Box> chosen;
    for (const Box& ipma : inside) {
        if (ipma.type != QByteArrayView("ipma"))
            continue;
        ByteCursor cursor(ipma.body);
        const quint32 ipmaVersion = cursor.u8();
        cursor.skip(2); // the flags' upper bits
        const bool wideIndexes = cursor.u8() & 1;
        const quint32 entries = cursor.be32();
        for (quint32 e = 0; e < entries && cursor.ok(); ++e) {
            const quint32 id = ipmaVersion < 1 ? cursor.be16() : cursor.be32();
            const quint32 associations = cursor.u8();
            for (quint32 a = 0; a < associations && cursor.ok(); ++a) {
                const quint32 index = wideIndexes ? cursor.be16() & 0x7FFF : cursor.u8() & 0x7F;
                if (id == primary && index >= 1 && index <= properties.size() && cursor.ok())
                    chosen.push_back(properties[index - 1]);
            }
        }
    }
    return chosen;
}

// A side of the clean aperture, a fraction, to whole pixels.
qint64 apertureSide(quint32 numerator, quint32 denominator)
{
    return denominator == 0 ? 0 : (qint64(numerator) + denominator / 2) / denominator;
}

std::optional<QSize> shownSize(const std::vector<Box>& properties, bool cropped)
{
    qint64 width = 0, height = 0;
    for (const Box& property : properties) {
        if (property.type == QByteArrayView("ispe")) {
            ByteCursor cursor(property.body, 4); // after the version and flags
            width = cursor.be32();
            height = cursor.be32();
            if (!cursor.ok())
                return std::nullopt;
        }
    }
    if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX)
        return std::nullopt;
    // The transforms, in the order listed: a crop, a quarter turn (which swaps the sides).
    for (const Box& property : properties) {
        if (cropped && property.type == QByteArrayView("clap")) {
            ByteCursor cursor(property.body);
            const quint32 wn = cursor.be32(), wd = cursor.be32(), hn = cursor.be32(), hd = cursor.be32();
            width = apertureSide(wn, wd);
            height = apertureSide(hn, hd);
            if (!cursor.ok() || width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX)
                return std::nullopt;
        } else if (property.type == QByteArrayView("irot") && !property.body.isEmpty()) {
            if (quint8(property.body[0]) & 1)
                std::swap(width, height);
        }
    }
    return QSize(int(width), int(height));
}

} // namespace

std::optional<QSize> isoImage(ByteWindow& bytes, bool cropped)
{
    qint64 at = 0;
    for (int i = 0; i < 64; ++i) {
        const std::optional<TopBox> box = topBoxAt(bytes, at);
        if (!box || box->bodySize < 0)
            return std::nullopt; // past the end, damaged, or a box to the end before the meta box
        if (box->type == "meta") {
            const auto meta = bytes.get(box->bodyAt, box->bodySize);
            return meta ? shownSize(primaryProperties(*meta), cropped) : std::nullopt;
        }
        at = box->bodyAt + box->bodySize;
    }
    return std::nullopt;
}

std::optional<int> hevcChromaFormat(QByteArrayView file)
{
    const std::vector<Box> top = boxesIn(file);
    const Box* meta = find(top, "meta");
    if (!meta || meta->body.size() < 4)
        return std::nullopt;
    // Each list of boxes is kept while a box found in it is used.
    const std::vector<Box> inMeta = boxesIn(meta->body.sliced(4));
    const Box* iprp = find(inMeta, "iprp");
    if (!iprp)
        return std::nullopt;
    const std::vector<Box> inIprp = boxesIn(iprp->body);
    const Box* ipco = find(inIprp, "ipco");
    if (!ipco)
        return std::nullopt;
    std::optional<int> chroma;
    for (const Box& box : boxesIn(ipco->body)) {
        if (box.type != QByteArrayView("hvcC"))
            continue;
        // The configuration record: version, profile, level and segmentation fields, then the
        // chroma format in the low two bits of its 17th byte.
        if (box.body.size() < 17 || box.body[0] != 1)
            return std::nullopt;
        const int format = box.body[16] & 3;
        if (chroma && *chroma != format)
            return std::nullopt;
        chroma = format;
    }
    return chroma;
}

namespace {

// Bits of a JPEG XL codestream, least significant first.
class BitReader {
public:
    explicit BitReader(QByteArrayView bytes)
        : mBytes(bytes)
    {
    }
    bool ok() const { return mOk; }
    quint64 bits(int count)
    {
        quint64 value = 0;
        for (int i = 0; i < count; ++i) {
            if (mAt >= mBytes.size() * 8) {
                mOk = false;
                return 0;
            }
            value |= quint64((quint8(mBytes[mAt / 8]) >> (mAt % 8)) & 1) << i;
            ++mAt;
        }
        return value;
    }
    // A side of the size header: one of four widths, each plus one.
    quint64 side()
    {
        static constexpr int kWidths[] = { 9, 13, 18, 30 };
        return bits(kWidths[bits(2)]) + 1;
    }

private:
    QByteArrayView mBytes;
    qint64 mAt = 0;
    bool mOk = true;
};

std::optional<QSize> codestreamSize(QByteArrayView codestream)
{
    BitReader in(codestream);
    const bool small = in.bits(1);
    const quint64 height = small ? (in.bits(5) + 1) * 8 : in.side();
    const quint64 ratio = in.bits(3);
    // The width a ratio gives (0: stated like the height).
    static constexpr quint64 kRatios[8][2]
        = { { 0, 1 }, { 1, 1 }, { 12, 10 }, { 4, 3 }, { 3, 2 }, { 16, 9 }, { 5, 4 }, { 2, 1 } };
    const quint64 width = ratio == 0 ? (small ? (in.bits(5) + 1) * 8 : in.side())
                                     : height * kRatios[ratio][0] / kRatios[ratio][1];
    // The image metadata: all defaults, or its first extra field is the orientation.
    int orientation = 1;
    if (!in.bits(1) && in.bits(1))
        orientation = int(in.bits(3)) + 1;
    if (!in.ok() || width == 0 || width > INT_MAX || height > INT_MAX)
        return std::nullopt;
    return ExifOrientation::uprightSize(QSize(int(width), int(height)), orientation);
}

constexpr qint64 kCodestreamHead = 32; // holds the size header and the orientation

} // namespace

std::optional<QSize> jpegXl(ByteWindow& bytes)
{
    const auto signature = bytes.get(0, 2);
    if (!signature)
        return std::nullopt;
    if (*signature == QByteArrayView("\xFF\x0A", 2)) {
        const auto head = bytes.upTo(2, kCodestreamHead);
        return head ? codestreamSize(*head) : std::nullopt;
    }
    // The container: the codestream starts in the first jxlc box, or the first jxlp box after
    // its four-byte counter.
    qint64 at = 0;
    for (int i = 0; i < 64; ++i) {
        const std::optional<TopBox> box = topBoxAt(bytes, at);
        if (!box)
            return std::nullopt;
        const bool whole = box->type == "jxlc", part = box->type == "jxlp";
        if (whole || part) {
            const qint64 skip = part ? 4 : 0;
            const qint64 length
                = box->bodySize < 0 ? kCodestreamHead : std::min(box->bodySize - skip, kCodestreamHead);
            const auto head = length > 0 ? bytes.upTo(box->bodyAt + skip, length) : std::nullopt;
            if (!head || head->first(std::min<qsizetype>(2, head->size())) != QByteArrayView("\xFF\x0A", 2))
                return std::nullopt;
            return codestreamSize(head->sliced(2));
        }
        if (box->bodySize < 0)
            return std::nullopt;
        at = box->bodyAt + box->bodySize;
    }
    return std::nullopt;
}

} // namespace duofolio::HeaderSize::Formats
