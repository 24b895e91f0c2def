// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QSize>
#include <vector>

namespace duofolio {

// Reduces a picture that arrives one row at a time, top to bottom, to a smaller size: each
// target pixel is the average of the source area it covers, partly covered source pixels
// counted by the part they cover. Works on 8-bit premultiplied ARGB only, so colours of
// palette and 1-bit pictures are mixed as colours, never re-quantised. Only the target picture
// and a few rows are held, whatever the source's size.
class DownScaler {
public:
    // target must be non-empty and no larger than source in either direction.
    DownScaler(QSize source, QSize target);

    // False when the target picture could not be allocated.
    bool isValid() const { return !mResult.isNull(); }
    // Takes the next source row: source.width() premultiplied ARGB pixels.
    void addRow(const QRgb* row);
    // The target picture, once every source row was added.
    QImage take();

private:
    // The source pixels one target pixel covers: first and last partly (by their weights), the
    // ones between wholly.
    struct Span {
        int first;
        int count;
        float firstWeight;
        float lastWeight;
    };
    // How a source row divides between the target row it falls in and the next one.
    struct Split {
        int to;
        float share; // the part in target row "to"; the rest goes to the next row
    };
    static std::vector<Span> spans(int source, int target);
    static std::vector<Split> splits(int source, int target);
    void emitRow();

    QSize mSource;
    QSize mTarget;
    std::vector<Span> mColumns;
    std::vector<Split> mRows;
    std::vector<float> mLine; // the current source row reduced across, 4 floats a pixel
    std::vector<float> mCurrent; // the target row being filled
    std::vector<float> mNext; // the target row after it
    int mSourceRow = 0;
    int mTargetRow = 0;
    float mArea; // source pixels per target pixel
    QImage mResult;
};

} // namespace duofolio
