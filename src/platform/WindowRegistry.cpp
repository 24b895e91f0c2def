// SPDX-License-Identifier: MIT
#include "platform/WindowRegistry.h"

#include "platform/InstanceGuard.h"

#include <QCryptographicHash>
#include <QEvent>
#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace duofolio {

namespace {

constexpr QByteArrayView kCloseRequest = "close\n";
constexpr QByteArrayView kFrontRequest = "front\n";
// Room left in a socket path for the temporary name a registration binds first.
constexpr qsizetype kTempSuffixRoom = 24;
// A request is one short line; a peer that sends more than this without a line end is dropped.
constexpr qint64 kMaxRequest = 64;

bool peerIsSameUser(int fd)
{
    struct ucred cred { };
    socklen_t length = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == ::geteuid();
}

bool fillAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray bytes = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (bytes.isEmpty() || size_t(bytes.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    return true;
}

// A connection to a registered window's socket whose server runs as this user; -1 otherwise.
int connectTo(const QString& path)
{
    sockaddr_un address;
    if (!fillAddress(path, address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // A viewer busy with a long operation still accepts (the kernel queues the connection);
    // only a full queue would block, and then not for long.
    const timeval timeout { 2, 0 };
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || !peerIsSameUser(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendRequest(const QString& window, QByteArrayView request)
{
    const int fd = connectTo(window);
    if (fd < 0)
        return false;
    const ssize_t sent = ::send(fd, request.data(), size_t(request.size()), MSG_NOSIGNAL);
    ::close(fd);
    return sent == request.size();
}

unsigned long long inodeOf(const QString& path)
{
    struct stat info { };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_ino;
}

} // namespace

WindowRegistry::WindowRegistry(QWidget* window, QObject* parent)
    : QObject(parent)
    , mWindow(window)
{
    window->installEventFilter(this);
    if (!window->windowTitle().isEmpty())
        registerTitle(window->windowTitle());
}

WindowRegistry::WindowRegistry(QWidget* window, const QString& name, QObject* parent)
    : QObject(parent)
    , mWindow(window)
    , mFixedName(name)
{
    window->installEventFilter(this);
    if (!window->windowTitle().isEmpty())
        registerTitle(nameOfWindow());
}

QString WindowRegistry::nameOfWindow() const
{
    const QString title = mWindow ? mWindow->windowTitle() : QString();
    return mFixedName.isEmpty() || title.isEmpty() ? title : mFixedName;
}

WindowRegistry::~WindowRegistry()
{
    unregister();
}

QString WindowRegistry::endpoint(const QString& title, const QString& folder)
{
    if (folder.isEmpty())
        return {};
    const QByteArray digest
        = QCryptographicHash::hash(title.toCaseFolded().toUtf8(), QCryptographicHash::Sha256)
              .toHex()
              .left(24);
    const QString path
        = folder + QStringLiteral("/window-") + QString::fromLatin1(digest) + QStringLiteral(".sock");
    if (QFile::encodeName(path).size() + kTempSuffixRoom >= qsizetype(sizeof(sockaddr_un::sun_path)))
        return {};
    return path;
}

QString WindowRegistry::endpoint(const QString& title)
{
    return endpoint(title, InstanceGuard::userRuntimeFolder());
}

QString WindowRegistry::findWindow(const QString& title, const QString& folder)
{
    const QString path = endpoint(title, folder);
    const int fd = connectTo(path);
    if (fd < 0)
        return {};
    ::close(fd);
    return path;
}

QString WindowRegistry::findWindow(const QString& title)
{
    return findWindow(title, InstanceGuard::userRuntimeFolder());
}

bool WindowRegistry::postClose(const QString& window)
{
    return sendRequest(window, kCloseRequest);
}

bool WindowRegistry::setForeground(const QString& window)
{
    return sendRequest(window, kFrontRequest);
}

bool WindowRegistry::registerTitle(const QString& title)
{
    if (mListenFd >= 0 && title == mTitle)
        return true;
    unregister();
    mTitle = title;
    const QString path = title.isEmpty() ? QString() : endpoint(title);
    if (path.isEmpty())
        return false;

    // Bind under a temporary name, then move the socket over the title's name in one step:
    // a client always finds either the previous viewer or this one, never a gap, and a
    // stale socket left by a crashed viewer is simply replaced.
    const QString temp = path + QStringLiteral(".new") + QString::number(::getpid());
    sockaddr_un address;
    if (!fillAddress(temp, address))
        return false;
    const QByteArray tempBytes = QFile::encodeName(temp);
    ::unlink(tempBytes.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const bool ok = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
        && ::chmod(tempBytes.constData(), 0600) == 0 && ::listen(fd, 16) == 0;
    const unsigned long long inode = ok ? inodeOf(temp) : 0;
    if (!ok || inode == 0 || ::rename(tempBytes.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(tempBytes.constData());
        ::close(fd);
        return false;
    }

    mListenFd = fd;
    mInode = inode;
    mPath = path;
    mNotifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(mNotifier, &QSocketNotifier::activated, this, &WindowRegistry::acceptConnections);
    return true;
}

void WindowRegistry::unregister()
{
    delete mNotifier;
    mNotifier = nullptr;
    if (mListenFd >= 0) {
        // A newer viewer may have taken the name over; its socket stays.
        if (inodeOf(mPath) == mInode)
            ::unlink(QFile::encodeName(mPath).constData());
        ::close(mListenFd);
    }
    mListenFd = -1;
    mInode = 0;
    mPath.clear();
    mTitle.clear();
}

bool WindowRegistry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mWindow && event->type() == QEvent::WindowTitleChange)
        registerTitle(nameOfWindow());
    return QObject::eventFilter(watched, event);
}

void WindowRegistry::acceptConnections()
{
    for (;;) {
        const int fd = ::accept4(mListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        if (!peerIsSameUser(fd)) {
            ::close(fd);
            continue;
        }
        auto* socket = new QLocalSocket(this);
        if (!socket->setSocketDescriptor(fd)) {
            ::close(fd);
            delete socket;
            continue;
        }
        auto drain = [this, socket] {
            while (socket->canReadLine())
                carryOut(socket->readLine());
            if (socket->bytesAvailable() > kMaxRequest)
                socket->abort();
        };
        connect(socket, &QLocalSocket::readyRead, this, drain);
        connect(socket, &QLocalSocket::disconnected, this, [socket, drain] {
            drain();
            socket->deleteLater();
        });
    }
}

void WindowRegistry::carryOut(const QByteArray& request)
{
    const QPointer<QWidget> window = mWindow;
    if (request == kCloseRequest) {
        QMetaObject::invokeMethod(
            this,
            [window] {
                if (window)
                    window->close();
            },
            Qt::QueuedConnection);
    } else if (request == kFrontRequest) {
        QMetaObject::invokeMethod(
            this,
            [window] {
                if (!window)
                    return;
                if (window->isMinimized())
                    window->showNormal();
                window->raise();
                window->activateWindow();
            },
            Qt::QueuedConnection);
    }
}

} // namespace duofolio
