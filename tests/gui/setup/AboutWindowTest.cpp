// SPDX-License-Identifier: MIT
// The About window and the busy notice.
#include "ui/TForm1.h"
#include "ui/TForm2.h"
#include "ui/TForm3.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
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
    EXPECT_EQ(lines.count("Duofolio V3.7"), 1);
    EXPECT_GE(lines.size(), 130);
    EXPECT_LE(lines.size(), 180);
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
