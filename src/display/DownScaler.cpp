// SPDX-License-Identifier: MIT
#include "display/DownScaler.h"

#include <algorithm>

namespace duofolio {

DownScaler::DownScaler(QSize source, QSize target)
    : mSource(source)
    , mTarget(target)
    , mColumns(splits(source.width(), target.width()))
    , mRows(splits(source.height(), target.height()))
    , mLine(size_t(target.width()) * 4)
    , mCurrent(size_t(target.width()) * 4)
    , mNext(size_t(target.width()) * 4)
    , mArea(float(double(source.width()) / target.width() * source.height() / target.height()))
    , mResult(target, QImage::Format_ARGB32_Premultiplied)
{
}

// Source pixel k covers [k, k + 1); target pixel j covers [j * ratio, (j + 1) * ratio) with
// ratio >= 1, so a source pixel meets at most two target pixels.
std::vector<DownScaler::Split> DownScaler::splits(int source, int target)
{
    std::vector<Split> out(size_t(std::max(source, 0)));
    const double ratio = double(source) / target;
    for (int k = 0; k < source; ++k) {
        int j = std::min(int(k / ratio), target - 1);
        double end = (j + 1) * ratio;
        if (end <= k && j + 1 < target) // k / ratio rounded down past a boundary
            end = (++j + 1) * ratio;
        out[size_t(k)] = { j, j + 1 < target && end < k + 1 ? float(end - k) : 1.0f };
    }
    return out;
}

void DownScaler::addRow(const QRgb* row)
{
    if (mSourceRow >= mSource.height())
        return;
    std::fill(mLine.begin(), mLine.end(), 0.0f);
    for (int x = 0; x < mSource.width(); ++x) {
        const QRgb p = row[x];
        const float b = float(qBlue(p)), g = float(qGreen(p)), r = float(qRed(p)), a = float(qAlpha(p));
        const Split split = mColumns[size_t(x)];
        float* t = &mLine[size_t(split.to) * 4];
        if (split.share == 1.0f) {
            t[0] += b, t[1] += g, t[2] += r, t[3] += a;
        } else {
            const float s = split.share, rest = 1.0f - split.share;
            t[0] += s * b, t[1] += s * g, t[2] += s * r, t[3] += s * a;
            t[4] += rest * b, t[5] += rest * g, t[6] += rest * r, t[7] += rest * a;
        }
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
    auto* out = reinterpret_cast<QRgb*>(mResult.scanLine(mTargetRow));
    const float scale = 1.0f / mArea;
    const auto channel = [scale](float sum) { return std::clamp(int(sum * scale + 0.5f), 0, 255); };
    for (int x = 0; x < mTarget.width(); ++x) {
        const float* s = &mCurrent[size_t(x) * 4];
        const int a = channel(s[3]);
        // Averages of premultiplied pixels stay premultiplied; rounding must not break that.
        out[x] = qRgba(std::min(channel(s[2]), a), std::min(channel(s[1]), a), std::min(channel(s[0]), a), a);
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
