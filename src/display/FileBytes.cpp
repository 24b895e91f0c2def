// SPDX-License-Identifier: MIT
#include "display/FileBytes.h"

#include <QFile>

namespace duofolio {

FileBytes::FileBytes(QFile& file)
    : mFile(file)
{
    const qint64 size = file.size();
    if (size > 0)
        mMapped = file.map(0, size);
    if (mMapped) {
        mView = QByteArrayView(mMapped, size);
        mComplete = true;
        return;
    }
    // Not a mappable file (a pipe, a special file system): read it.
    mRead = file.readAll();
    mView = mRead;
    mComplete = file.error() == QFileDevice::NoError && (size <= 0 || mRead.size() == size);
}

FileBytes::~FileBytes()
{
    if (mMapped)
        mFile.unmap(mMapped);
}

} // namespace duofolio
