// SPDX-License-Identifier: MIT
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

namespace duofolio::test {

ScratchDir::ScratchDir()
{
    EXPECT_TRUE(mDir.isValid()) << "cannot make a scratch folder";
}

void writeImage(const QString& path, int width, int height, QColor colour)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QStringList filesBelow(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

QStringList treeBelow(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString mark = info.isSymLink() ? QStringLiteral(" (link)")
            : info.isDir()                    ? QStringLiteral("/")
            : info.isFile()                   ? QString()
                                              : QStringLiteral(" (special)");
        out.append(path.mid(root.size() + 1) + mark);
    }
    out.sort();
    return out;
}

QString sourceDir()
{
    const QByteArray dir = qgetenv("DUOFOLIO_SOURCE_DIR");
    return dir.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(dir);
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    // Past the limit the kernel raises SIGXFSZ, which would end the test; ignored, the write
    // fails instead.
    mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit {};
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    mOldLimit = limit.rlim_cur;
    limit.rlim_cur = rlim_t(bytes);
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0) << "cannot limit the file size";
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(mOldLimit);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, mOldHandler);
}

OpenCounter::OpenCounter(const QString& path)
    : mFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    EXPECT_GE(mFd, 0) << "inotify";
    EXPECT_GE(inotify_add_watch(mFd, QFile::encodeName(path).constData(), IN_OPEN), 0) << path.toStdString();
}

OpenCounter::~OpenCounter()
{
    if (mFd >= 0)
        ::close(mFd);
}

int OpenCounter::opens()
{
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(mFd, buffer, sizeof buffer);
        if (got <= 0)
            return mOpens;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->mask & IN_OPEN)
                ++mOpens;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

} // namespace duofolio::test
