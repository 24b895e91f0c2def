// SPDX-License-Identifier: MIT
// The About window and the busy notice, and the texts of all three windows.
#include "SetupFixture.h"
#include "catalogue/UnpackSandbox.h"
#include "ui/TForm1.h"
#include "ui/TForm2.h"
#include "ui/TForm3.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <gtest/gtest.h>

TEST(AboutWindow, ShowsTheVersionLineAboveTheGuideOnce)
{
    TForm3 about;
    EXPECT_EQ(about.windowTitle().toStdString(), "About Duofolio");
    EXPECT_EQ(about.size(), QSize(700, 678));
    EXPECT_TRUE(about.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(about.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(about.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.lblExeVasion->text().toStdString(), "Duofolio");
    EXPECT_TRUE(about.Memo1->isReadOnly());

    // Shown, closed and shown again: the same window with the same text.
    about.show();
    about.close();
    EXPECT_FALSE(about.isVisible());
    about.show();
    EXPECT_TRUE(about.isVisible());
    const QStringList lines = about.Memo1->toPlainText().split('\n');
    ASSERT_GT(lines.size(), 2);
    EXPECT_EQ(lines[0].toStdString(), "Duofolio V3.7");
    EXPECT_EQ(lines[1].toStdString(), "");
    // Then how archives are opened on this machine, once.
    const QString sandbox = duofolio::UnpackSandbox::describe(
        duofolio::UnpackSandbox::probe(duofolio::UnpackSandbox::helperBesideProgram()));
    EXPECT_EQ(lines[2], sandbox);
    EXPECT_EQ(lines[3].toStdString(), "");
    EXPECT_EQ(lines.count(sandbox), 1);
    EXPECT_EQ(lines.count("Duofolio V3.7"), 1);
    EXPECT_GE(lines.size(), 130);
    EXPECT_LE(lines.size(), 260); // the guide once, not twice
}

TEST(AboutWindow, GuideHasItsSectionsInOrderAndNamesTheGuard)
{
    const QString guide = TForm3::userGuide();
    const char* headings[]
        = { "[ソフトの概要]", "[取り扱い種別]", "[動作環境]", "[インストール・アンインストール方法]",
              "【画像ファイルの開き方】", "【[ボタン]＆{キー操作}】", "[上部トラックバー]", "[画像画面]",
              "[サムネイルパネル]", "[下部トラックバー]", "[左端のリストボックス]", "[左下のスイッチ]",
              "【設定保存】", "【仕様】", "【他のアプリとの競合】", "【変更履歴】" };
    const QStringList lines = guide.split('\n');
    qsizetype last = -1;
    for (const char* heading : headings) {
        SCOPED_TRACE(heading);
        const qsizetype at = lines.indexOf(QString::fromUtf8(heading));
        EXPECT_GT(at, last) << "missing or out of order";
        last = at;
    }
    EXPECT_TRUE(lines[lines.indexOf("【画像ファイルの開き方】") - 1].startsWith("////////"));
    EXPECT_TRUE(guide.contains("MyUniqueAppMutex_Duofolio"));
    EXPECT_TRUE(guide.contains(
        "Duofolio ※大きな画面や大量の画像、特にZIP圧縮ファイルを開くときはかなり時間がかかります。"));
    EXPECT_TRUE(guide.contains("V1.0"));
    EXPECT_TRUE(lines.last().startsWith("V3.7"));
}

TEST(AboutWindow, TheAboutActionShowsItWithoutBlockingTheMainWindow)
{
    TForm1 main;
    TForm3 about;
    Form3 = &about;
    main.show();
    main.acAbout->trigger();
    EXPECT_TRUE(about.isVisible());
    EXPECT_FALSE(about.isModal());
    EXPECT_TRUE(main.isEnabled());
    Form3 = nullptr;
}

TEST(BusyNotice, IsCreatedHidden)
{
    TForm2 busy;
    EXPECT_FALSE(busy.isVisible());
    EXPECT_EQ(busy.size(), QSize(335, 133));
    EXPECT_TRUE(busy.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(busy.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(busy.Label1->text().toStdString(), "Duofolio  処理中...");
    EXPECT_EQ(busy.Label2->text().toStdString(), "しばらくお待ち下さい");
}

namespace {

// The room a control gives its text: a push button's contents box inside its border and
// padding, a label's contents box inside its frame and margin.
QRect textRoom(QWidget* control)
{
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    }
    QRect room = control->contentsRect();
    if (auto* label = qobject_cast<QLabel*>(control))
        room.adjust(label->margin(), label->margin(), -label->margin(), -label->margin());
    return room;
}

// `text` shown in `control` is seen whole: one line of it fits the room across and in
// height, or, wrapped, all its lines fit the room's height.
void expectWhole(QWidget* control, const QString& text)
{
    SCOPED_TRACE(
        testing::Message() << control->objectName().toStdString() << " \"" << text.toStdString() << "\"");
    const QRect room = textRoom(control);
    const QFontMetrics metrics = control->fontMetrics();
    auto* label = qobject_cast<QLabel*>(control);
    if (label && label->wordWrap()) {
        EXPECT_LE(label->heightForWidth(label->contentsRect().width()), label->contentsRect().height());
        return;
    }
    EXPECT_LE(metrics.horizontalAdvance(text), room.width()) << "room " << room.width() << " wide";
    EXPECT_LE(metrics.height(), room.height()) << "room " << room.height() << " high";
}

// Every label and button with a text in `window`, each text seen whole, and each control
// shown inside the window and its own parent.
int expectEveryTextWhole(QWidget* window)
{
    int texts = 0;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(control))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            text = button->text();
        if (text.isEmpty())
            continue;
        ++texts;
        expectWhole(control, text);
        if (!control->isVisibleTo(window))
            continue;
        for (QWidget* w = control; w != window; w = w->parentWidget())
            EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()))
                << control->objectName().toStdString() << " is cut off by "
                << w->parentWidget()->objectName().toStdString();
    }
    return texts;
}

} // namespace

TEST(WindowTexts, EveryTextOfTheThreeWindowsIsShownWhole)
{
    duofolio::test::SetupWorld world;
    const std::unique_ptr<TForm1> main = duofolio::test::makeForm(world);
    TForm3 about;
    TForm2 busy;
    Form3 = &about;
    const std::pair<QWidget*, int> windows[] = { { main.get(), 24 }, { &about, 2 }, { &busy, 2 } };
    for (const auto& [window, leastTexts] : windows) {
        SCOPED_TRACE(window->objectName().toStdString());
        window->show();
        EXPECT_GE(expectEveryTextWhole(window), leastTexts);
    }

    // The texts the main window's labels and buttons take later, at their longest.
    const struct {
        QWidget* control;
        std::vector<const char*> texts;
    } later[] = {
        { main->lblGazoban, { "9999枚目" } },
        { main->lblFilSaiz, { "7680x4320", "4320x7680" } },
        { main->lblBairitu, { "倍率=0.009", "倍率=0.738", "倍率=10" } },
        { main->lblSlide, { "60秒間隔" } },
        { main->btnRight, { "R", "L", "T" } },
        { main->btnFit, { "N", "F" } },
        { main->btnHaTa, { "W", "H" } },
    };
    for (const auto& row : later)
        for (const char* text : row.texts)
            expectWhole(row.control, QString::fromUtf8(text));
    busy.hide();
    about.hide();
    Form3 = nullptr;
}

TEST(AboutWindow, GuideNamesThePackagesTheScriptsInstallAndTellsWhatTheWindowShows)
{
    const QString guide = TForm3::userGuide();
    // The packages as scripts/deps.sh installs them for building and for the Debian package.
    QProcess bash;
    bash.setWorkingDirectory(qEnvironmentVariable("DUOFOLIO_SOURCE_DIR"));
    bash.start("bash",
        { "-c",
            ". scripts/deps.sh && echo \"${DUOFOLIO_BUILD_PACKAGES[*]}\" && echo "
            "\"${DUOFOLIO_DEB_PACKAGES[*]}\"" });
    ASSERT_TRUE(bash.waitForFinished(10000) && bash.exitCode() == 0);
    const QStringList groups = QString::fromUtf8(bash.readAllStandardOutput()).trimmed().split('\n');
    ASSERT_EQ(groups.size(), 2);
    EXPECT_TRUE(guide.contains("必要なパッケージ(scripts/deps.sh が入れるもの): " + groups[0] + "\n"))
        << groups[0].toStdString();
    EXPECT_TRUE(guide.contains("(Debian パッケージを作るときは " + groups[1] + " も)"))
        << groups[1].toStdString();
    for (const char* needed :
        { "libpng-dev", "libjpeg62-turbo-dev", "pkgconf", "libdeflate-dev", "libarchive-dev" })
        EXPECT_TRUE(groups[0].split(' ').contains(needed)) << needed;

    // What the window shows and does today.
    EXPECT_FALSE(guide.contains("読み込み中は画面が反応しません"));
    EXPECT_TRUE(guide.contains("「確認中 n/m」\n  (m 個のうち n 個を確認済み)"));
    EXPECT_TRUE(guide.contains("「展開中 n/m」(m 枚のうち n 枚を取り出し済み)"));
    EXPECT_TRUE(guide.contains("[S]{S}  表示中の画像を名前を付けて保存(JPEG・PNG・BMP"));
}
