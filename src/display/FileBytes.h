// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>

class QFile;

namespace duofolio {

// A whole open file's bytes for a decoder: mapped into memory where the file allows it, read
// otherwise. The file must stay open while the bytes are used.
class FileBytes {
public:
    explicit FileBytes(QFile& file);
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    QByteArrayView view() const { return mView; }
    // False when the file could not be mapped or read to its end (the file says why).
    bool isComplete() const { return mComplete; }

private:
    QFile& mFile;
    uchar* mMapped = nullptr;
    QByteArray mRead;
    QByteArrayView mView;
    bool mComplete = false;
};

} // namespace duofolio
