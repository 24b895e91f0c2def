// SPDX-License-Identifier: MIT
#include "catalogue/FolderWalker.h"

#include "base/Error.h"
#include "catalogue/MaskFilter.h"
#include "catalogue/NaturalOrder.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace duofolio {

namespace {

struct Found {
    QString key; // the name with its case folded: the order key
    QString name;
    QByteArray raw;
    bool folder = false;
};

class Walk {
public:
    Walk(const MaskFilter& filter, bool subDirs)
        : mFilter(filter)
        , mSubDirs(subDirs)
    {
    }

    // Takes ownership of fd (an open folder).
    void folder(int fd, const QString& path)
    {
        struct stat self;
        if (fstat(fd, &self) != 0) {
            close(fd);
            return;
        }
        const std::pair<dev_t, ino_t> id { self.st_dev, self.st_ino };
        if (std::find(mOnPath.begin(), mOnPath.end(), id) != mOnPath.end()) {
            close(fd);
            return; // a link back to a folder we are inside of
        }
        DIR* dir = fdopendir(fd);
        if (!dir) {
            close(fd);
            return;
        }
        std::vector<Found> entries = read(dir);
        mOnPath.push_back(id);
        const QString prefix = path.endsWith(u'/') ? path : path + u'/';
        for (const Found& entry : entries) {
            if (!entry.folder) {
                if (mFilter.accepts(entry.name))
                    mResult.append(prefix + entry.name);
            } else if (mSubDirs) {
                const int sub = openat(dirfd(dir), entry.raw.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (sub >= 0)
                    folder(sub, prefix + entry.name);
            }
        }
        mOnPath.pop_back();
        closedir(dir);
    }

    QStringList takeResult() { return std::move(mResult); }

private:
    std::vector<Found> read(DIR* dir)
    {
        std::vector<Found> entries;
        while (const dirent* d = readdir(dir)) {
            const char* n = d->d_name;
            if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
                continue;
            bool isFile = d->d_type == DT_REG;
            bool isFolder = d->d_type == DT_DIR;
            if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
                struct stat st;
                if (fstatat(dirfd(dir), n, &st, 0) != 0)
                    continue; // a dangling link is neither
                isFile = S_ISREG(st.st_mode);
                isFolder = S_ISDIR(st.st_mode);
            }
            if (!isFile && !isFolder)
                continue;
            Found f;
            f.raw = QByteArray(n);
            f.name = QFile::decodeName(f.raw);
            f.key = NaturalOrder::foldCase(f.name);
            f.folder = isFolder;
            entries.push_back(std::move(f));
        }
        std::sort(entries.begin(), entries.end(), [](const Found& a, const Found& b) {
            int c = NaturalOrder::compareKeys(a.key, b.key);
            if (c == 0)
                c = a.name.compare(b.name);
            return c != 0 ? c < 0 : a.raw < b.raw;
        });
        return entries;
    }

    const MaskFilter& mFilter;
    const bool mSubDirs;
    std::vector<std::pair<dev_t, ino_t>> mOnPath;
    QStringList mResult;
};

[[noreturn]] void fail(QString message, int err = 0)
{
    if (err != 0)
        message += QStringLiteral("\r\n") + QString::fromLocal8Bit(std::strerror(err));
    throw Error(message);
}

} // namespace

QStringList FolderWalker::listFiles(const QString& folder, const QString& maskText, bool subDirs)
{
    if (folder.isEmpty())
        fail(QCoreApplication::translate("FolderWalker", "フォルダが指定されていません"));
    if (folder.contains(QChar(u'\0')))
        fail(QCoreApplication::translate("FolderWalker", "フォルダ名が正しくありません: %1").arg(folder));
    const QByteArray path = QFile::encodeName(folder);
    struct stat st;
    if (stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        fail(QCoreApplication::translate("FolderWalker", "フォルダが見つかりません: %1").arg(folder));
    const int fd = open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        fail(QCoreApplication::translate("FolderWalker", "フォルダを読み込めません: %1").arg(folder), errno);

    const MaskFilter filter(maskText);
    Walk walk(filter, subDirs);
    walk.folder(fd, folder);
    return walk.takeResult();
}

} // namespace duofolio
