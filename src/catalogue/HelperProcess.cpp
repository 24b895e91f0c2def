// SPDX-License-Identifier: MIT
#include "catalogue/HelperProcess.h"

#include "base/Error.h"

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace duofolio {

namespace {

// Descriptors above this are free in the child for the shuffle into place.
constexpr int kHighFd = 100;

// The helper's environment: nothing of ours but what the sanitizers of a test build read.
std::vector<std::string> helperEnvironment()
{
    std::vector<std::string> env { "PATH=/usr/bin:/bin", "LANG=C.UTF-8" };
    for (const char* name : { "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS" })
        if (const char* value = std::getenv(name))
            env.push_back(std::string(name) + '=' + value);
    return env;
}

} // namespace

HelperProcess::HelperProcess(const Launch& launch)
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        throw Error(QCoreApplication::translate("HelperProcess", "パイプを作成できません: %1")
                        .arg(QString::fromLocal8Bit(std::strerror(errno))));
    // Everything the child needs is made before the fork: after it only async-signal-safe
    // calls are made.
    std::vector<char*> argv;
    for (const std::string& arg : launch.argv)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const std::vector<std::string> env = helperEnvironment();
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    std::vector<std::pair<int, int>> fds = launch.fds;
    fds.emplace_back(1, out[1]);
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    fds.emplace_back(0, null);

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // First out of the way (a source may sit where another goes), then into place.
        for (size_t i = 0; i < fds.size(); ++i)
            if (fds[i].second < 0 || ::dup3(fds[i].second, kHighFd + int(i), O_CLOEXEC) < 0)
                ::_exit(127);
        for (size_t i = 0; i < fds.size(); ++i)
            if (::dup2(kHighFd + int(i), fds[i].first) < 0)
                ::_exit(127);
        // Nothing else of ours goes along, whatever a library left open.
        int highest = 2;
        for (const auto& fd : fds)
            highest = std::max(highest, fd.first);
        ::close_range(unsigned(highest + 1), ~0U, 0);
        ::signal(SIGPIPE, SIG_DFL);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    const int err = errno;
    ::close(out[1]);
    if (null >= 0)
        ::close(null);
    if (pid < 0) {
        ::close(out[0]);
        throw Error(QCoreApplication::translate("HelperProcess", "プロセスを起動できません: %1")
                        .arg(QString::fromLocal8Bit(std::strerror(err))));
    }
    mPid = pid;
    mOutput = out[0];
}

HelperProcess::~HelperProcess()
{
    kill();
    wait();
    if (mOutput >= 0)
        ::close(mOutput);
}

HelperProcess::Read HelperProcess::read(std::string& out, std::chrono::milliseconds idle)
{
    if (mOutput < 0)
        return Read::End;
    pollfd p { mOutput, POLLIN, 0 };
    for (;;) {
        const int n = ::poll(&p, 1, int(idle.count()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            return Read::TimedOut;
        break;
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(mOutput, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(mOutput);
            mOutput = -1;
            return Read::End;
        }
        out.append(buffer, size_t(n));
        return Read::Data;
    }
}

void HelperProcess::kill()
{
    const std::lock_guard lock(mLock);
    if (mPid > 0 && !mReaped)
        ::kill(-mPid, SIGKILL); // the helper's session: the sandbox, the helper and its tools
}

int HelperProcess::wait()
{
    pid_t pid = -1;
    {
        const std::lock_guard lock(mLock);
        if (mReaped || mPid <= 0)
            return mStatus;
        pid = mPid;
    }
    // Waited for without reaping, so that a kill meanwhile never reaches a reused id; reaped
    // under the lock.
    siginfo_t info;
    while (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    const std::lock_guard lock(mLock);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    mReaped = true;
    mStatus = status;
    return status;
}

int HelperProcess::signalOf(int status)
{
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

} // namespace duofolio
