// SPDX-License-Identifier: MIT
// An installed viewer, whose folder cannot be written: its settings file and work folders go
// to the user's own folders, made private to the user, and the About guide names them.
#include "SetupFixture.h"
#include "support/FakeServices.h"
#include "ui/ImageListBox.h"
#include "ui/TForm1.h"
#include "ui/TForm3.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sys/stat.h>

using namespace duofolio;
using namespace duofolio::test;

namespace {

// Sets environment variables while it lives (an empty optional unsets one).
class EnvironmentOverride {
public:
    explicit EnvironmentOverride(const std::map<QByteArray, std::optional<QString>>& values)
    {
        for (const auto& [name, value] : values) {
            mOld[name] = qEnvironmentVariableIsSet(name.constData())
                ? std::optional<QByteArray>(qgetenv(name.constData()))
                : std::nullopt;
            if (value)
                qputenv(name.constData(), QFile::encodeName(*value));
            else
                qunsetenv(name.constData());
        }
    }
    ~EnvironmentOverride()
    {
        for (const auto& [name, value] : mOld) {
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    }

private:
    std::map<QByteArray, std::optional<QByteArray>> mOld;
};

mode_t modeOf(const QString& path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(InstalledViewer, KeepsItsFilesInTheUsersFoldersAndTheGuideNamesThem)
{
    SetupWorld world;
    ScratchDir user;
    // XDG_CONFIG_HOME as set, XDG_CACHE_HOME unset and a relative XDG_DATA_HOME (ignored) fall
    // back to the home folder.
    const EnvironmentOverride env({ { "HOME", user.file("home") }, { "XDG_CONFIG_HOME", user.file("config") },
        { "XDG_CACHE_HOME", std::nullopt }, { "XDG_DATA_HOME", QStringLiteral("relative/data") } });
    const QString settings = user.file("config/duofolio/duofolio.ini");
    const QString temp = user.file("home/.cache/duofolio/temp");
    const QString gazo = user.file("home/.local/share/duofolio/GAZO");
    const QString zip = world.path("books/BOOK.ZIP");
    writeBytes(settings, ("[filOrZip]\nfilOrZip=1\nFZFilMei=" + zip + "\n").toUtf8());

    // Installed where nobody can write, not even root (so that a file put beside the program
    // fails and shows, and litters nothing).
    const QString program = QStringLiteral("/proc/duofolio-test/duofolio");
    FakeDialogs dialogs;
    FakeShell shell;
    TForm3 about;
    Form3 = &about;
    auto form = makeForm(world);
    form->exePath = program;
    form->show();

    // The archive named in the user's settings is open; its pages were read through copies
    // in the user's cache.
    EXPECT_EQ(form->ListBox1->count(), 12);
    EXPECT_TRUE(QFileInfo(temp).isDir());
    const QString guide = about.Memo1->toPlainText();
    EXPECT_TRUE(guide.startsWith("Duofolio V3.7\n\n"));
    EXPECT_TRUE(guide.contains("  設定ファイル  " + settings + "\n")) << guide.toStdString();
    EXPECT_TRUE(guide.contains("  temp  " + temp + "\n"));
    EXPECT_TRUE(guide.contains("  GAZO  " + gazo + "\n"));
    EXPECT_FALSE(guide.contains("@SETTINGS_FILE@"));

    // [P] hands the picture over from the user's data folder.
    QTest::mouseClick(form->btnKanren, Qt::LeftButton);
    EXPECT_EQ(shell.opened, QStringList { gazo + "/関連付け用画像ファイル.bmp" });
    EXPECT_TRUE(QFileInfo(shell.opened.value(0)).isFile());

    form->move(60, 70);
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.boxes.value(0).text.toStdString();
    EXPECT_TRUE(readText(settings).contains("top=70\nleft=60\n")) << readText(settings).toStdString();
    EXPECT_TRUE(readText(settings).contains("FZFilMei=" + zip + "\n"));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(program).path())) << "something was written beside the program";
    EXPECT_FALSE(QFileInfo::exists(user.file("relative")));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("relative")));

    // The folders the viewer made, its "duofolio" folders and what was missing above them,
    // are the user's alone.
    for (const char* made : { "home", "home/.cache", "home/.cache/duofolio", "home/.local",
             "home/.local/share", "home/.local/share/duofolio" }) {
        SCOPED_TRACE(made);
        EXPECT_EQ(modeOf(user.file(made)), mode_t(0700));
    }
    Form3 = nullptr;
}
