// SPDX-License-Identifier: MIT
#include "display/FileStamp.h"

#include <QFile>
#include <sys/stat.h>

namespace duofolio {

FileStamp FileStamp::of(const QString& path)
{
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return { qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec };
}

} // namespace duofolio
