// SPDX-License-Identifier: MIT
#include "catalogue/UnpackSandbox.h"

#include "base/Error.h"
#include "catalogue/HelperProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>

namespace duofolio {

namespace {

const char kHelperName[] = "duofolio-unpack";
// Where the helper's file appears inside bubblewrap's file system.
const char kInsidePath[] = "/helper/duofolio-unpack";
constexpr std::chrono::seconds kProbeTime { 20 };

std::string real(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return QFile::encodeName(canonical.isEmpty() ? path : canonical).toStdString();
}

// Starts the helper's probe in `mode`; true when it answered as it should.
bool tryMode(UnpackSandbox::Mode mode, const QString& helper)
{
    try {
        HelperProcess probe({ UnpackSandbox::command(mode, helper, { "probe" }), {} });
        std::string ignored;
        const auto deadline = std::chrono::steady_clock::now() + kProbeTime;
        while (probe.read(ignored, std::chrono::milliseconds(200)) != HelperProcess::Read::End)
            if (std::chrono::steady_clock::now() > deadline)
                return false;
        const int status = probe.wait();
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    } catch (const Error&) {
        return false;
    }
}

} // namespace

QString UnpackSandbox::helperBesideProgram()
{
    QString folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (folder.isEmpty())
        folder = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).path();
    return folder + u'/' + QLatin1String(kHelperName);
}

UnpackSandbox::Mode UnpackSandbox::probe(const QString& helper)
{
    static std::mutex lock;
    static QString probed;
    static Mode found = Mode::LimitsOnly;
    const std::lock_guard guard(lock);
    if (probed == helper)
        return found;
    if (::access(kBubblewrap, X_OK) == 0 && tryMode(Mode::Bubblewrap, helper))
        found = Mode::Bubblewrap;
    else if (tryMode(Mode::Namespaces, helper))
        found = Mode::Namespaces;
    else
        found = Mode::LimitsOnly;
    probed = helper;
    return found;
}

std::vector<std::string> UnpackSandbox::command(
    Mode mode, const QString& helper, const std::vector<std::string>& args)
{
    std::vector<std::string> out;
    if (mode == Mode::Bubblewrap) {
        out = { kBubblewrap, "--unshare-all", "--die-with-parent", "--new-session", "--cap-drop", "ALL",
            "--ro-bind", "/usr", "/usr", "--symlink", "usr/lib", "/lib", "--symlink", "usr/lib64", "/lib64",
            "--symlink", "usr/bin", "/bin", "--ro-bind-try", "/etc/ld.so.cache", "/etc/ld.so.cache",
            // unar's runtime looks its user up, and fails without these (readable by all anyway)
            "--ro-bind-try", "/etc/nsswitch.conf", "/etc/nsswitch.conf", "--ro-bind-try", "/etc/passwd",
            "/etc/passwd", "--ro-bind-try", "/etc/group", "/etc/group",
            "--proc", "/proc", "--dev", "/dev", "--tmpfs", "/tmp", "--ro-bind", real(helper), kInsidePath,
            "--chdir", "/", "--", kInsidePath };
    } else {
        out = { real(helper) };
    }
    out.insert(out.end(), args.begin(), args.end());
    if (mode == Mode::Namespaces)
        out.emplace_back("--isolate");
    return out;
}

QString UnpackSandbox::describe(Mode mode)
{
    switch (mode) {
    case Mode::Bubblewrap:
        return QCoreApplication::translate("UnpackSandbox",
            "アーカイブは別のプロセスで開きます: bubblewrap の中で、ネットワークなし、"
            "読み取り専用の /usr のみのファイルシステム、資源の上限つき");
    case Mode::Namespaces:
        return QCoreApplication::translate("UnpackSandbox",
            "アーカイブは別のプロセスで開きます: ネットワークなし、資源の上限つき"
            " (bubblewrap がないため、ファイルシステムは限定していません)");
    case Mode::LimitsOnly:
    case Mode::Automatic:
        break;
    }
    return QCoreApplication::translate("UnpackSandbox",
        "アーカイブは別のプロセスで開きます: 資源の上限のみ"
        " (bubblewrap も名前空間も使えないため、ネットワークとファイルシステムは限定していません)");
}

} // namespace duofolio
