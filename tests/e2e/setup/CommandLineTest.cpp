// SPDX-License-Identifier: MIT
// The real executable's --help and --version: printed without a window, unless a file or
// folder of that very name lies in the current folder, which then opens as any argument does.
#include "E2eHarness.h"
#include "FirstSpread.h"
#include "SampleBook.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace duofolio::e2e;

namespace {

// Runs the viewer in the sandbox's folder and returns what it printed, or a null string
// when it did not end by itself with exit code 0.
QString printed(ViewerSandbox& box, const QStringList& arguments)
{
    QProcess run;
    run.setProcessEnvironment(box.environment());
    run.setWorkingDirectory(box.folder());
    run.start(box.executable(), arguments);
    if (!run.waitForFinished(10000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
        run.kill();
        run.waitForFinished(1000);
        return QString();
    }
    return QString::fromUtf8(run.readAllStandardOutput());
}

} // namespace

TEST(CommandLine, HelpAndVersionArePrintedWithoutAWindow)
{
    ViewerSandbox box;
    EXPECT_EQ(printed(box, { "--version" }).toStdString(), "duofolio " DUOFOLIO_VERSION "\n");
    const QString help = printed(box, { "--help" });
    EXPECT_TRUE(help.startsWith("Usage: duofolio [FILE | FOLDER | ARCHIVE]\n")) << help.toStdString();
    // Every kind of archive it opens is named, with its comic book name.
    for (const char* kind :
        { "ZIP", "CBZ", ".cbz", "RAR", "CBR", ".cbr", "7z", "CB7", ".cb7", "tar", "CBT", ".cbt" })
        EXPECT_TRUE(help.contains(
            QRegularExpression(QStringLiteral("[\\s(]%1[\\s,)]").arg(QRegularExpression::escape(kind)))))
            << kind;
    EXPECT_TRUE(help.contains("--version")) << help.toStdString();
    // Nothing of a viewer's run was left behind: no settings file, no registration.
    EXPECT_FALSE(QFile::exists(box.settingsFile()));
    EXPECT_TRUE(QDir(box.guardFolder()).isEmpty());
}

TEST(CommandLine, AFolderNamedHelpInTheCurrentFolderIsOpened)
{
    ViewerSandbox box;
    ASSERT_EQ(duofolio::samples::writeSampleBook(box.folder() + "/--help").toStdString(), "");
    auto viewer = box.start({ "--help" });
    const QString window = box.waitForWindow(*viewer);
    ASSERT_FALSE(window.isEmpty()) << "no window";
    EXPECT_TRUE(showsFirstSpread(window, "setup-help-folder"));
    ASSERT_TRUE(box.closeViewer());
    EXPECT_TRUE(finish(*viewer));
}
