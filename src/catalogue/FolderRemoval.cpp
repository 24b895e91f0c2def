// SPDX-License-Identifier: MIT
#include "catalogue/FolderRemoval.h"

#include "base/Runner.h"

#include <QFile>
#include <condition_variable>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace duofolio {

namespace {

std::mutex gLock;
std::condition_variable gIdle;
int gPending = 0;

// The removals' workers, below the UI thread. Never destroyed: the program's end does not
// wait for a removal under way (the next start's sweep finishes it).
Runner& removals()
{
    static Runner* const runner = new Runner(2, Runner::Lowered);
    return *runner;
}

int removeOne(const char* path, const struct stat*, int type, struct FTW*)
{
    if (type == FTW_DP || type == FTW_D)
        ::rmdir(path);
    else
        ::unlink(path);
    return 0;
}

void removeTree(const QByteArray& path)
{
    ::nftw(path.constData(), removeOne, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
}

// A flat folder (one file per page) goes entry by entry through its descriptor; anything that
// is itself a folder goes through the tree walk.
void removeFlat(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        ::unlink(path.constData()); // not a folder (a link put there): only the name goes
        return;
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        removeTree(path);
        return;
    }
    // Every name first, then the unlinks, as rm does: unlinking while the folder is read makes
    // each read of a large folder start over its hash order.
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        names.emplace_back(name);
    }
    for (const QByteArray& name : names)
        if (::unlinkat(fd, name.constData(), 0) != 0)
            removeTree(path + '/' + name);
    ::closedir(dir);
    ::rmdir(path.constData());
}

} // namespace

void FolderRemoval::removeNow(const QString& folder)
{
    if (!folder.isEmpty())
        removeFlat(QFile::encodeName(folder));
}

void FolderRemoval::removeInBackground(const QString& folder)
{
    if (folder.isEmpty())
        return;
    QByteArray path = QFile::encodeName(folder);
    const QByteArray aside = path + kAsideSuffix;
    if (::rename(path.constData(), aside.constData()) == 0)
        path = aside;
    {
        const std::lock_guard lock(gLock);
        ++gPending;
    }
    removals().start([path] {
        removeFlat(path);
        const std::lock_guard lock(gLock);
        --gPending;
        gIdle.notify_all();
    });
}

bool FolderRemoval::waitForAll(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(gLock);
    return gIdle.wait_for(lock, timeout, [] { return gPending == 0; });
}

} // namespace duofolio
