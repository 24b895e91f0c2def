// SPDX-License-Identifier: MIT
// The unpacking helper's sandbox: what it keeps the helper from on this machine, and the
// helper's faults (memory, CPU time, a kill, silence) as the viewer meets them.
#include "catalogue/ArchiveUnpacker.h"

#include "base/Error.h"
#include "catalogue/FolderRemoval.h"
#include "catalogue/HelperProcess.h"
#include "catalogue/UnpackSandbox.h"
#include "support/TestSupport.h"
#include "support/ZipTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace duofolio;
using namespace duofolio::test;

namespace {

QString helper()
{
    return UnpackSandbox::helperBesideProgram();
}

// Runs a shell in the sandbox the helper runs in (its file takes the helper's place), and
// gives what it printed.
std::string inSandbox(UnpackSandbox::Mode mode, const std::string& script)
{
    HelperProcess shell({ UnpackSandbox::command(mode, QStringLiteral("/bin/sh"), { "-c", script }), {} });
    std::string out;
    while (shell.read(out, std::chrono::seconds(60)) == HelperProcess::Read::Data) {
    }
    shell.wait();
    return out;
}

TEST(UnpackSandbox, KeepsTheHelperFromTheNetworkAndTheFileSystem)
{
    const UnpackSandbox::Mode mode = UnpackSandbox::probe(helper());
    // Told in the test's output, so that a run shows what this machine allows.
    std::printf("sandbox on this machine: %s\n", UnpackSandbox::describe(mode).toStdString().c_str());
    RecordProperty("sandbox", UnpackSandbox::describe(mode).toStdString());
    if (mode != UnpackSandbox::Mode::Bubblewrap)
        GTEST_SKIP() << "bubblewrap cannot run here: the helper runs under its limits alone";

    ScratchDir dir;
    writeBytes(dir.file("secret.txt"), "mine");
    const std::string scratch = QFile::encodeName(dir.path()).toStdString();
    const std::string report = inSandbox(mode,
        "echo net:; tail -n +3 /proc/net/dev | cut -d: -f1; "
        "test -e '" + scratch + "/secret.txt' && echo sees-scratch; "
        "test -e /root || test -e /home/* && ls /home /root 2>/dev/null | head -1 | sed 's/^/sees-home:/'; "
        "touch /usr/written 2>/dev/null && echo writes-usr; "
        "echo pids: $(ls /proc | grep -c '^[0-9]'); "
        "ls /tmp | wc -l | sed 's/^/tmp:/'");
    EXPECT_NE(report.find("net:\n    lo\n"), std::string::npos) << report; // the loopback alone
    EXPECT_EQ(report.find("sees-scratch"), std::string::npos) << report;
    EXPECT_EQ(report.find("sees-home"), std::string::npos) << report;
    EXPECT_EQ(report.find("writes-usr"), std::string::npos) << report;
    EXPECT_EQ(report.find("tmp:0"), report.find("tmp:")) << report;
    // Its own processes only: the sandbox's, the shell and what it runs.
    const size_t pids = report.find("pids: ");
    ASSERT_NE(pids, std::string::npos) << report;
    EXPECT_LE(std::stoi(report.substr(pids + 6)), 8) << report;
}

TEST(UnpackSandbox, TheHelperRefusesWhatItIsNotGiven)
{
    // Started by hand with no archive descriptor, it says so and reads nothing.
    HelperProcess bare({ { QFile::encodeName(helper()).toStdString(), "list", "--ext", ".jpg" }, {} });
    std::string out;
    while (bare.read(out, std::chrono::seconds(60)) == HelperProcess::Read::Data) {
    }
    const int status = bare.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    EXPECT_TRUE(out.empty());
}

// A solid 7z whose first page is followed by a text that takes a while to decompress (PPMd),
// then another page: the helper is busy between the two. Made once for the suite.
class HelperFaults : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sDir = new ScratchDir;
        // "%1" in the name: a message that fills its places one by one would fill this one.
        sArchive = sDir->file("busy %1.cb7");
        writeBytes(sDir->file("book/01.jpg"), sampleBytes(2000, 1));
        writeBytes(sDir->file("book/03.jpg"), sampleBytes(2000, 3));
        ASSERT_EQ(runPython(QStringLiteral("import random\n"
                                           "r = random.Random(5)\n"
                                           "words = [''.join(r.choice('abcdefghij') for _ in range(6)) for _ in range(5000)]\n"
                                           "with open('02.txt', 'w') as f:\n"
                                           "    f.write(' '.join(r.choice(words) for _ in range(4000000)))\n"),
                      sDir->file("book")),
            0);
        // PPMd takes as long to write as to read: on a loaded machine far longer than the
        // support's one-minute bound for a tool, so the bound here is ten minutes.
        QProcess packer;
        packer.setWorkingDirectory(sDir->file("book"));
        packer.start("7zz", { "a", "-bd", "-bso0", "-ms=on", "-m0=PPMd", sArchive, "01.jpg", "02.txt", "03.jpg" });
        ASSERT_TRUE(packer.waitForFinished(600000));
        ASSERT_EQ(packer.exitCode(), 0);
    }
    static void TearDownTestSuite()
    {
        delete sDir;
        sDir = nullptr;
    }

    // The pass's error, and the pages kept.
    QString passFailure(const ArchiveUnpacker::Limits& limits, QStringList& kept,
        const std::function<void(ArchiveUnpacker&)>& meanwhile = {})
    {
        ArchiveUnpacker unpacker(mArchive, mTemp.path(), limits);
        QString message;
        std::thread pass([&] {
            try {
                unpacker.run();
            } catch (const Error& e) {
                message = e.message();
            }
        });
        if (meanwhile)
            meanwhile(unpacker);
        pass.join();
        for (const UnpackedPage& page : unpacker.pages())
            kept.append(page.name);
        return message;
    }

    static inline ScratchDir* sDir = nullptr;
    static inline QString sArchive;
    ScratchDir mTemp;
    const QString& mArchive = sArchive;
};

TEST_F(HelperFaults, CpuTimeAndSilenceEndThePassNamingTheArchive)
{
    ArchiveUnpacker::Limits cpu;
    cpu.maxCpuSeconds = 1;
    QStringList kept;
    QString message = passFailure(cpu, kept);
    EXPECT_TRUE(message.startsWith(QStringLiteral("アーカイブを読む処理が異常終了しました: ") + mArchive + " (CPU 時間の上限を超えました)"))
        << message.toStdString();
    EXPECT_EQ(kept, QStringList({ "01.jpg" }));

    ArchiveUnpacker::Limits quiet;
    quiet.idleTimeout = std::chrono::milliseconds(200);
    kept.clear();
    message = passFailure(quiet, kept);
    EXPECT_TRUE(message.startsWith(QStringLiteral("アーカイブを読む処理が応答しません: ") + mArchive)) << message.toStdString();
    EXPECT_TRUE(kept.size() <= 1) << kept.join(", ").toStdString();
}

// Every process below this one, found through /proc.
std::vector<pid_t> descendants()
{
    std::vector<pid_t> found { ::getpid() };
    bool grew = true;
    while (grew) {
        grew = false;
        DIR* proc = ::opendir("/proc");
        while (const dirent* e = ::readdir(proc)) {
            const pid_t pid = pid_t(std::atoi(e->d_name));
            if (pid <= 0 || std::find(found.begin(), found.end(), pid) != found.end())
                continue;
            const QByteArray stat = readBytes(QStringLiteral("/proc/%1/stat").arg(pid));
            const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && std::find(found.begin(), found.end(), pid_t(fields[1].toInt())) != found.end()) {
                found.push_back(pid);
                grew = true;
            }
        }
        ::closedir(proc);
    }
    found.erase(found.begin());
    return found;
}

TEST_F(HelperFaults, AKillMidPassIsAnErrorNamingTheArchive)
{
    QStringList kept;
    const QString message = passFailure({}, kept, [](ArchiveUnpacker& unpacker) {
        ASSERT_TRUE(unpacker.waitForKept(1, std::chrono::seconds(60)));
        // As the kernel's memory killer would: the helper and all it runs, at once.
        for (const pid_t pid : descendants())
            ::kill(pid, SIGKILL);
    });
    EXPECT_TRUE(message.startsWith(QStringLiteral("アーカイブを読む処理が異常終了しました: ") + mArchive)) << message.toStdString();
    EXPECT_EQ(kept, QStringList({ "01.jpg" }));
    EXPECT_TRUE(descendants().empty());
}

// A 7z header that states a hundred million folders: libarchive asks for gigabytes at once.
TEST(HelperLimits, AnArchiveThatAsksForTooMuchMemoryIsRefused)
{
    ScratchDir dir;
    const QString archive = dir.file("greedy.cb7");
    ASSERT_EQ(runPython(QStringLiteral(R"(import struct, zlib
def number(n):
    for extra in range(8):
        if n < (1 << (7 * (extra + 1))):
            return bytes([((0xFF << (8 - extra)) & 0xFF) | (n >> (8 * extra))]) + (n & ((1 << (8 * extra)) - 1)).to_bytes(extra, 'little')
    return b'\xff' + n.to_bytes(8, 'little')
head = b'\x01\x04\x06' + number(0) + number(1) + b'\x09' + number(10) + b'\x00' + b'\x07\x0b' + number(100000000) + b'\x00' + b'\x01\x01\x00' * 64
start = struct.pack('<QQI', 10, len(head), zlib.crc32(head))
open(%1, 'wb').write(b'7z\xbc\xaf\x27\x1c\x00\x04' + struct.pack('<I', zlib.crc32(start)) + start + bytes(10) + head)
)")
                            .arg("'" + archive + "'"),
                  dir.path()),
        0);
    ArchiveUnpacker::Limits limits;
    limits.maxMemoryBytes = qint64(512) << 20;
    ArchiveUnpacker unpacker(archive, dir.file("temp"), limits);
    try {
        unpacker.listPages();
        ADD_FAILURE() << "listed";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(archive)) << e.message().toStdString();
    }
}

} // namespace
