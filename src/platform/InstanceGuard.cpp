// SPDX-License-Identifier: MIT
#include "platform/InstanceGuard.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace duofolio {

namespace {

// A folder of our own that nobody else can enter: a real folder (not a link), owned by us,
// with no access for group or others. Made with mode 0700 when it does not exist.
bool ensurePrivateFolder(const QByteArray& path)
{
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info { };
    if (::lstat(path.constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

int openLockFile(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

int lockRetryingOnSignal(int fd, int operation)
{
    int result;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

} // namespace

InstanceGuard::~InstanceGuard()
{
    close();
}

QString InstanceGuard::userRuntimeFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray folder = runtime.isEmpty()
        ? QByteArray("/tmp/duofolio-") + QByteArray::number(::geteuid())
        : runtime + "/duofolio";
    if (!ensurePrivateFolder(folder))
        return {};
    return QFile::decodeName(folder);
}

InstanceGuard::Status InstanceGuard::create(const QString& name, const QString& folder)
{
    close();
    if (folder.isEmpty() || name.isEmpty() || name.contains(u'/') || name.startsWith(u'.'))
        return Status::Failed;

    const int gate = openLockFile(folder + u'/' + name + QStringLiteral(".gate"));
    if (gate < 0)
        return Status::Failed;
    const int fd = openLockFile(folder + u'/' + name + QStringLiteral(".lock"));
    if (fd < 0 || lockRetryingOnSignal(gate, LOCK_EX) != 0) {
        if (fd >= 0)
            ::close(fd);
        ::close(gate);
        return Status::Failed;
    }

    // Under the gate, only another holder's shared lock can refuse the exclusive one.
    Status status = Status::Failed;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        status = lockRetryingOnSignal(fd, LOCK_SH) == 0 ? Status::Created : Status::Failed;
    } else if (errno == EWOULDBLOCK) {
        // Join the holders. Should a foreign program hold an exclusive lock, the object still
        // exists; this handle then just does not add to its life.
        ::flock(fd, LOCK_SH | LOCK_NB);
        status = Status::AlreadyExists;
    }
    ::close(gate);

    if (status == Status::Failed) {
        ::close(fd);
        return status;
    }
    mFd = fd;
    mOwned = status == Status::Created;
    return status;
}

void InstanceGuard::close()
{
    if (mFd >= 0)
        ::close(mFd);
    mFd = -1;
    mOwned = false;
}

} // namespace duofolio
