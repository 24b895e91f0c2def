// SPDX-License-Identifier: MIT
#include "display/DownScaler.h"

#include <QtEndian>
#include <algorithm>

namespace duofolio {

DownScaler::DownScaler(QSize source, QSize target)
    : mSource(source)
    , mTarget(target)
    , mColumns(spans(source.width(), target.width()))
    , mRows(splits(source.height(), target.height()))
    , mLine(size_t(target.width()) * 4)
    , mCurrent(size_t(target.width()) * 4)
    , mNext(size_t(target.width()) * 4)
    , mArea(float(double(source.width()) / target.width() * source.height() / target.height()))
    , mResult(target, QImage::Format_ARGB32_Premultiplied)
{
}

// Source pixel k covers [k, k + 1); target pixel j covers [j * ratio, (j + 1) * ratio) with
// ratio = source / target >= 1. The edges are worked out in integers, exactly.
std::vector<DownScaler::Span> DownScaler::spans(int source, int target)
{
    std::vector<Span> out(size_t(std::max(target, 0)));
    for (int j = 0; j < target; ++j) {
        const qint64 start = qint64(j) * source, end = qint64(j + 1) * source; // in 1/target units
        const int first = int(start / target);
        const int last = int((end - 1) / target); // the pixel holding the end, exclusive
        Span& span = out[size_t(j)];
        span.first = first;
        span.count = last - first + 1;
        if (span.count == 1) {
            span.firstWeight = span.lastWeight = float(double(source) / target);
        } else {
            span.firstWeight = float(double(qint64(first + 1) * target - start) / target);
            span.lastWeight = float(double(end - qint64(last) * target) / target);
        }
    }
    return out;
}

// Source row k lies in target row floor(k * target / source), and runs into the next one when
// that row ends inside it.
std::vector<DownScaler::Split> DownScaler::splits(int source, int target)
{
    std::vector<Split> out(size_t(std::max(source, 0)));
    for (int k = 0; k < source; ++k) {
        const int j = int(qint64(k) * target / source);
        const qint64 end = qint64(j + 1) * source; // target row j's end, in 1/target units
        const bool runsOver = j + 1 < target && end < qint64(k + 1) * target;
        out[size_t(k)] = { j, runsOver ? float(double(end - qint64(k) * target) / target) : 1.0f };
    }
    return out;
}

void DownScaler::addRow(const QRgb* row)
{
    if (mSourceRow >= mSource.height())
        return;
    const auto* bytes = reinterpret_cast<const uchar*>(row);
    for (int j = 0; j < mTarget.width(); ++j) {
        const Span& span = mColumns[size_t(j)];
        const uchar* p = bytes + size_t(span.first) * 4;
        float* t = &mLine[size_t(j) * 4];
        for (int c = 0; c < 4; ++c)
            t[c] = span.firstWeight * p[c];
        if (span.count == 1)
            continue;
        // The pixels between, wholly inside: plain sums, which the compiler vectorises.
        quint32 sum[4] = {};
        const uchar* q = p + 4;
        for (int k = 1; k < span.count - 1; ++k, q += 4) {
            for (int c = 0; c < 4; ++c)
                sum[c] += q[c];
        }
        for (int c = 0; c < 4; ++c)
            t[c] += float(sum[c]) + span.lastWeight * q[c];
    }
    const Split split = mRows[size_t(mSourceRow)];
    while (mTargetRow < split.to)
        emitRow();
    if (split.share == 1.0f) {
        for (size_t i = 0; i < mLine.size(); ++i)
            mCurrent[i] += mLine[i];
    } else {
        const float s = split.share, rest = 1.0f - split.share;
        for (size_t i = 0; i < mLine.size(); ++i) {
            mCurrent[i] += s * mLine[i];
            mNext[i] += rest * mLine[i];
        }
    }
    if (++mSourceRow == mSource.height()) {
        while (mTargetRow < mTarget.height())
            emitRow();
    }
}

void DownScaler::emitRow()
{
    if (mTargetRow >= mTarget.height() || mResult.isNull())
        return;
    // Channels stay in the bytes' order, whatever the machine's; alpha is the high byte.
    constexpr int alphaByte = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? 3 : 0;
    uchar* out = mResult.scanLine(mTargetRow);
    const float scale = 1.0f / mArea;
    for (int x = 0; x < mTarget.width(); ++x) {
        const float* s = &mCurrent[size_t(x) * 4];
        uchar* o = out + size_t(x) * 4;
        const int a = std::clamp(int(s[alphaByte] * scale + 0.5f), 0, 255);
        // Averages of premultiplied pixels stay premultiplied; rounding must not break that.
        for (int c = 0; c < 4; ++c)
            o[c] = uchar(c == alphaByte ? a : std::clamp(int(s[c] * scale + 0.5f), 0, a));
    }
    mCurrent.swap(mNext);
    std::fill(mNext.begin(), mNext.end(), 0.0f);
    ++mTargetRow;
}

QImage DownScaler::take()
{
    while (mTargetRow < mTarget.height())
        emitRow();
    return std::move(mResult);
}

} // namespace duofolio
