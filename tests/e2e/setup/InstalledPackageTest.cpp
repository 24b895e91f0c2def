// SPDX-License-Identifier: MIT
// The Debian package as a user meets it: unpacked into a scratch root that the user cannot
// write, its /usr/bin/duofolio runs under Xvfb as an unprivileged user (nobody when the test
// runs as root) with a home and XDG folders of its own. Opened on the sample book and closed,
// it starts again without an argument and shows the same book, its settings kept in the
// user's folders and nothing written under the scratch /usr.
#include "E2eHarness.h"
#include "FirstSpread.h"
#include "SampleBook.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace duofolio::e2e;

namespace {

// Who runs the viewer: nobody when the test runs as root (as in CI), else the test's own user.
struct RunAs {
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    RunAs()
    {
        if (uid != 0)
            return;
        const passwd* nobody = ::getpwnam("nobody");
        uid = nobody ? nobody->pw_uid : 65534;
        gid = nobody ? nobody->pw_gid : 65534;
    }
};

// A scratch folder under the system's temp folder, which every user can reach (the build
// folder may lie where another user cannot), handed to `owner` with `mode`.
class SharedDir {
public:
    SharedDir(const QString& name, const RunAs* owner, mode_t mode)
        : mDir(QDir::temp().filePath(name + QStringLiteral("-XXXXXX")))
    {
        EXPECT_TRUE(mDir.isValid());
        const QByteArray path = QFile::encodeName(mDir.path());
        if (owner && ::geteuid() == 0)
            EXPECT_EQ(::chown(path.constData(), owner->uid, owner->gid), 0);
        EXPECT_EQ(::chmod(path.constData(), mode), 0);
    }
    QString path() const { return mDir.path(); }
    QString file(const QString& relative) const { return mDir.filePath(relative); }

private:
    QTemporaryDir mDir;
};

// Every entry below `root` with its kind, mode, size and time of change.
QStringList snapshot(const QString& root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat info { };
        ::lstat(QFile::encodeName(path).constData(), &info);
        entries << QStringLiteral("%1 %2 %3 %4.%5")
                       .arg(path)
                       .arg(info.st_mode, 0, 8)
                       .arg(info.st_size)
                       .arg(info.st_ctim.tv_sec)
                       .arg(info.st_ctim.tv_nsec);
    }
    entries.sort();
    return entries;
}

// Takes write access away below `root` (folders 0555), or gives it back (0755).
void setWritable(const QString& root, bool writable)
{
    QDirIterator it(root, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
        QDirIterator::Subdirectories);
    QStringList folders { root };
    while (it.hasNext())
        folders << it.next();
    for (const QString& folder : folders)
        ::chmod(QFile::encodeName(folder).constData(), writable ? 0755 : 0555);
}

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Ends what the test started and gives the scratch root its write access back, however the
// test ends.
struct Cleanup {
    QString root;
    std::vector<std::shared_ptr<QProcess>> started;
    ~Cleanup()
    {
        for (const auto& process : started) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
        if (!root.isEmpty())
            setWritable(root, true);
    }
};

struct Owner {
    uid_t uid = 0;
    mode_t mode = 0;
};
Owner ownerOf(const QString& path)
{
    struct stat info { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return { info.st_uid, mode_t(info.st_mode & 07777) };
}

} // namespace

TEST(InstalledPackage, ReopensTheBookFromTheUsersSettingsAndWritesNothingUnderUsr)
{
    const QString packages = qEnvironmentVariable("DUOFOLIO_PACKAGE_DIR");
    ASSERT_FALSE(packages.isEmpty()) << "DUOFOLIO_PACKAGE_DIR is not set";
    if (QFile::exists(packages + "/SKIPPED"))
        GTEST_SKIP() << "no package was built: " << readText(packages + "/SKIPPED").toStdString();
    const QStringList debs = QDir(packages).entryList({ "duofolio_*.deb" }, QDir::Files);
    ASSERT_EQ(debs.size(), 1) << "no package in " << packages.toStdString();
    const QString deb = QDir(packages).filePath(debs.first());

    const RunAs user;
    SharedDir root("duofolio-root", nullptr, 0755);
    SharedDir home("duofolio-home", &user, 0700);
    SharedDir runtime("duofolio-run", &user, 0700);
    SharedDir tools("duofolio-tools", nullptr, 0755);
    SharedDir books("duofolio-books", nullptr, 0755);

    Cleanup cleanup;
    ASSERT_FALSE(runTool("dpkg-deb", { "-x", deb, root.path() }).isNull()) << "dpkg-deb -x failed";
    cleanup.root = root.path();
    setWritable(root.path(), false);
    const QString program = root.file("usr/bin/duofolio");
    ASSERT_TRUE(QFileInfo(program).isSymLink());

    // The close request goes out as the viewer's user; the helper is copied where that user
    // may run it.
    const QString closer = tools.file("close_viewer");
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("DUOFOLIO_CLOSE_VIEWER"), closer));
    ASSERT_TRUE(
        QFile::setPermissions(closer, QFile::permissions(closer) | QFile::ExeOther | QFile::ReadOther));

    const QString pages = books.file("pages");
    const QString zip = books.file("book.zip");
    ASSERT_EQ(duofolio::samples::writeSampleBook(pages).toStdString(), "");
    ASSERT_EQ(duofolio::samples::writeSampleZip(pages, zip).toStdString(), "");
    ::chmod(QFile::encodeName(zip).constData(), 0644);

    // Settings in an XDG_CONFIG_HOME of its own, GAZO in an XDG_DATA_HOME of its own, the cache
    // (no XDG_CACHE_HOME) under the home folder.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys())
        if (name.startsWith("XDG_") || name == "HOME" || name == "WAYLAND_DISPLAY")
            env.remove(name);
    env.insert("DISPLAY", display());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("QT_ACCESSIBILITY", "0");
    env.insert("NO_AT_BRIDGE", "1");
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.file("config"));
    env.insert("XDG_DATA_HOME", home.file("data"));
    env.insert("XDG_RUNTIME_DIR", runtime.path());

    const QStringList before = snapshot(root.path());
    auto runAsUser = [&](const QString& executable, const QStringList& arguments) {
        auto process = std::make_shared<QProcess>();
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(home.path());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setStandardOutputFile(QProcess::nullDevice());
        if (::geteuid() == 0) {
            const uid_t uid = user.uid;
            const gid_t gid = user.gid;
            process->setChildProcessModifier([uid, gid] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                    ::_exit(127);
            });
        }
        process->start(executable, arguments);
        EXPECT_TRUE(process->waitForStarted(10000)) << executable.toStdString();
        cleanup.started.push_back(process);
        return process;
    };
    auto closeViewer = [&] {
        auto helper = runAsUser(closer, { runtime.path() + "/duofolio" });
        return helper->waitForFinished(10000) && helper->exitCode() == 0;
    };
    auto waitForWindow = [](const QProcess& viewer) {
        QString window;
        waitUntil(
            [&] {
                window = findWindows("^Duofolio ", viewer.processId()).value(0);
                return !window.isEmpty() || viewer.state() == QProcess::NotRunning;
            },
            20000);
        return window;
    };

    {
        auto first = runAsUser(program, { zip });
        const QString window = waitForWindow(*first);
        ASSERT_FALSE(window.isEmpty()) << "no window";
        EXPECT_TRUE(showsFirstSpread(window, "package-first-start")) << "the book is not shown";
        ASSERT_TRUE(closeViewer()) << "the close request was not delivered";
        ASSERT_TRUE(finish(*first)) << "the viewer did not close";
        EXPECT_EQ(first->exitCode(), 0);
    }

    const QString settings = home.file("config/duofolio/duofolio.ini");
    const QString written = readText(settings);
    EXPECT_TRUE(written.contains("[filOrZip]\nfilOrZip=1\nFZFilMei=" + zip + "\n")) << written.toStdString();
    for (const QString& folder :
        { home.file("config/duofolio"), home.file(".cache/duofolio"), home.file("data/duofolio") }) {
        SCOPED_TRACE(folder.toStdString());
        const Owner o = ownerOf(folder);
        EXPECT_EQ(o.uid, user.uid);
        EXPECT_EQ(o.mode, mode_t(0700));
    }
    EXPECT_TRUE(QFileInfo(home.file(".cache/duofolio/temp")).isDir())
        << "the pages were not copied through the cache";

    {
        auto second = runAsUser(program, {});
        const QString window = waitForWindow(*second);
        ASSERT_FALSE(window.isEmpty()) << "no window at the second start";
        EXPECT_TRUE(showsFirstSpread(window, "package-second-start")) << "the book was not reopened";
        ASSERT_TRUE(closeViewer());
        ASSERT_TRUE(finish(*second));
        EXPECT_EQ(second->exitCode(), 0);
    }
    EXPECT_EQ(snapshot(root.path()), before) << "something changed under the scratch /usr";
}
