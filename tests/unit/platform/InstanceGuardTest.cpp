// SPDX-License-Identifier: MIT
#include "platform/InstanceGuard.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using duofolio::InstanceGuard;
using Status = InstanceGuard::Status;

namespace {

const QString kName = QStringLiteral("MyUniqueAppMutex_Duofolio");

// Another process that creates the guard in `folder`, reports what it saw through a pipe and
// keeps its handle until it is ended.
class HolderProcess {
public:
    explicit HolderProcess(const QString& folder)
    {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        mPid = ::fork();
        if (mPid == 0) {
            ::close(fds[0]);
            InstanceGuard guard;
            const char seen = char('0' + int(guard.create(kName, folder)));
            (void)::write(fds[1], &seen, 1);
            ::pause();
            ::_exit(0);
        }
        ::close(fds[1]);
        char seen = 'x';
        EXPECT_EQ(::read(fds[0], &seen, 1), 1);
        ::close(fds[0]);
        mStatus = Status(seen - '0');
    }
    ~HolderProcess() { end(); }
    Status status() const { return mStatus; }
    // Kills the process, as a crash would end it.
    void end()
    {
        if (mPid <= 0)
            return;
        ::kill(mPid, SIGKILL);
        ::waitpid(mPid, nullptr, 0);
        mPid = -1;
    }

private:
    pid_t mPid = -1;
    Status mStatus = Status::Failed;
};

} // namespace

TEST(InstanceGuard, ExistsWhileAnyHolderRunsWhoeverCreatedIt)
{
    duofolio::test::ScratchDir dir;
    InstanceGuard first;
    ASSERT_EQ(first.create(kName, dir.path()), Status::Created);
    EXPECT_TRUE(first.owns());

    // A take-over: the second opens the existing object without owning it ...
    InstanceGuard second;
    EXPECT_EQ(second.create(kName, dir.path()), Status::AlreadyExists);
    EXPECT_TRUE(second.isOpen());
    EXPECT_FALSE(second.owns());

    // ... and keeps it alive after the creator has released and closed it.
    first.release();
    first.close();
    InstanceGuard third;
    EXPECT_EQ(third.create(kName, dir.path()), Status::AlreadyExists);
    third.close();

    second.close();
    InstanceGuard fourth;
    EXPECT_EQ(fourth.create(kName, dir.path()), Status::Created);
}

TEST(InstanceGuard, OtherProcessesSeeTheObjectUntilTheirHolderEnds)
{
    duofolio::test::ScratchDir dir;
    HolderProcess holder(dir.path());
    ASSERT_EQ(holder.status(), Status::Created);

    InstanceGuard here;
    EXPECT_EQ(here.create(kName, dir.path()), Status::AlreadyExists);
    here.close();

    // A holder that dies without closing leaves nothing behind.
    holder.end();
    EXPECT_EQ(here.create(kName, dir.path()), Status::Created);

    // This process now holds it; a new process sees it existing.
    HolderProcess late(dir.path());
    EXPECT_EQ(late.status(), Status::AlreadyExists);
}

TEST(InstanceGuard, NamesAreSeparateObjects)
{
    duofolio::test::ScratchDir dir;
    InstanceGuard a, b;
    EXPECT_EQ(a.create(kName, dir.path()), Status::Created);
    EXPECT_EQ(b.create(kName + QStringLiteral("_other"), dir.path()), Status::Created);
}

TEST(InstanceGuard, FailsWithoutAUsableFolderOrName)
{
    duofolio::test::ScratchDir dir;
    const struct {
        const char* what;
        QString name;
        QString folder;
    } cases[] = {
        { "no folder", kName, QString() },
        { "missing folder", kName, dir.file("missing") },
        { "empty name", QString(), dir.path() },
        { "name with a separator", QStringLiteral("../escape"), dir.path() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InstanceGuard guard;
        EXPECT_EQ(guard.create(c.name, c.folder), Status::Failed);
        EXPECT_FALSE(guard.isOpen());
    }
}

// The runtime folder is private to the user: made 0700 when missing, refused when it is a
// link, open to others or someone else's.
TEST(InstanceGuard, RuntimeFolderIsPrivate)
{
    duofolio::test::ScratchDir dir;
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    const bool hadSaved = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    const QString expected = dir.file("duofolio");

    EXPECT_EQ(InstanceGuard::userRuntimeFolder(), expected);
    EXPECT_EQ(QFileInfo(expected).permissions() & 0x0077, 0) << "group or others have access";
    EXPECT_EQ(InstanceGuard::userRuntimeFolder(), expected) << "an existing private folder is reused";

    ASSERT_EQ(::chmod(QFile::encodeName(expected).constData(), 0755), 0);
    EXPECT_EQ(InstanceGuard::userRuntimeFolder(), QString()) << "open to others";
    ASSERT_EQ(::chmod(QFile::encodeName(expected).constData(), 0700), 0);

    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(expected).constData(), 12345, 12345), 0);
        EXPECT_EQ(InstanceGuard::userRuntimeFolder(), QString()) << "another user's folder";
        ASSERT_EQ(::chown(QFile::encodeName(expected).constData(), 0, 0), 0);
    }

    QDir(expected).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(dir.file("elsewhere")));
    ASSERT_TRUE(QFile::link(dir.file("elsewhere"), expected));
    EXPECT_EQ(InstanceGuard::userRuntimeFolder(), QString()) << "a link";

    qunsetenv("XDG_RUNTIME_DIR");
    const QString fallback = InstanceGuard::userRuntimeFolder();
    EXPECT_EQ(fallback, QStringLiteral("/tmp/duofolio-%1").arg(::geteuid()));

    if (hadSaved)
        qputenv("XDG_RUNTIME_DIR", saved);
}
