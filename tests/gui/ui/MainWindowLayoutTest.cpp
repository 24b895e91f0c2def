// SPDX-License-Identifier: MIT
#include "display/window/ImageViewer.h"
#include "support/FakeServices.h"
#include "ui/ErrorGuard.h"
#include "ui/ImageListBox.h"
#include "ui/TForm1.h"
#include "ui/TrackBar.h"

#include <QAction>
#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <gtest/gtest.h>

namespace {

struct ControlRow {
    const char* name;
    const char* kind; // Qt class name
    const char* text; // nullptr: not checked
    const char* hint; // nullptr: not checked
    int width, height; // 0: not checked
    bool focusable;
};

const ControlRow kControls[] = {
    { "btnOpen", "QPushButton", "O", "画像ファイルを開く(右クリック:フォルダを開く)", 25, 22, false },
    { "btnMae", "QPushButton", "<", "2ページ前、右クリック:1ページ前、中クリック:最初の画像", 25, 22, false },
    { "btnTugi", "QPushButton", ">", "2ページ次、右クリック:1ページ次、中クリック:最後の画像", 25, 22,
        false },
    { "btnSave", "QPushButton", "S", "画像を名前を付けて保存", 25, 22, false },
    { "btnCopy", "QPushButton", "C", "画像をクリップボードへコピー", 25, 22, false },
    { "btnKanren", "QPushButton", "P", "画面を関連付けで開く", 25, 22, true },
    { "btnKabegami", "QPushButton", "K", "画像を壁紙にする", 25, 22, false },
    { "btnRight", "QPushButton", "R", "R:右開き(右綴じ) / L:左開き(左綴じ)切り替え / T:1枚表示", 25, 22,
        false },
    { "btnFit", "QPushButton", "N", "画像フィット(F:フィット、N:ノンフィット)", 25, 22, false },
    { "btnHaTa", "QPushButton", "W", "W:そのまま並べる / H:高さを揃える", 25, 22, false },
    { "btnListView", "QPushButton", "V", "画像リスト表示On/Off", 25, 22, true },
    { "btnThumb", "QPushButton", "M", "サムネイル表示/非表示", 25, 22, true },
    { "btnAbout", "QPushButton", "A", "About", 25, 22, false },
    { "lblGazoban", "QLabel", "lblGazoban", "", 70, 22, false },
    { "lblFilSaiz", "QLabel", "lblFilSaiz", "", 80, 22, false },
    { "tbrBairitu", "duofolio::TrackBar", nullptr, "表示倍率変更(つまみ以外を中ボタンクリック:等倍表示)", 100,
        22, false },
    { "lblBairitu", "QLabel", "倍率=", "", 80, 22, false },
    { "edFilmei", "QLineEdit", "", nullptr, 251, 22, true },
    { "lblCaption", "QLabel", "フォルダ名", "", 0, 0, false },
    { "ListBox1", "duofolio::ImageListBox", nullptr, "", 0, 0, true },
    { "Switch1", "QCheckBox", nullptr, "スライド On/Off", 40, 20, false },
    { "lblSlide", "QLabel", "スライド時間間隔", "", 97, 17, false },
    { "tbrSlide", "duofolio::TrackBar", nullptr, "1秒間隔", 0, 0, false },
    { "tbrPage", "duofolio::TrackBar", nullptr, "ホイール:2ページ、Alt+ホイール:1ページ変更", 0, 25, false },
    { "ImageViewer1", "duofolio::ImageViewer", nullptr,
        "ホイール:2ページ、Alt+ホイール:1ページ変更、Ctrl+ホイール:拡大縮小", 0, 0, false },
    { "pnlThumLeft", "QWidget", nullptr, nullptr, 25, 80, false },
    { "pnlThumb", "QWidget", nullptr, nullptr, 800, 80, false },
    { "pnlThumRight", "QWidget", nullptr, nullptr, 25, 80, false },
    { "sbtnLeft", "QToolButton", "<1", "10個前の画像サムネイル表示", 25, 25, false },
    { "sbtnLeft2", "QToolButton", "<2", "20個前の画像サムネイル表示", 25, 25, false },
    { "sbtnLeft3", "QToolButton", "<3", "30個前の画像サムネイル表示", 25, 25, false },
    { "sbtnRight", "QToolButton", "1>", "10個次の画像サムネイル表示", 25, 25, false },
    { "sbtnRight2", "QToolButton", "2>", "20個次の画像サムネイル表示", 25, 25, false },
    { "sbtnRight3", "QToolButton", "3>", "30個次の画像サムネイル表示", 25, 25, false },
    { "StatusBar2", "QWidget", nullptr, nullptr, 0, 22, false },
    { "ToolBar2", "QWidget", nullptr, nullptr, 0, 22, false },
};

class MainWindowLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.resize(908, 608);
        form.layout()->activate();
        form.ToolBar2->layout()->activate();
    }
    TForm1 form;
};

TEST_F(MainWindowLayout, EveryControlHasItsKindTextHintSizeAndFocus)
{
    for (const ControlRow& row : kControls) {
        SCOPED_TRACE(row.name);
        auto* widget = form.findChild<QWidget*>(row.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), row.kind);
        if (row.text) {
            QString text = widget->property("text").toString();
            EXPECT_EQ(text.toStdString(), row.text);
        }
        if (row.hint)
            EXPECT_EQ(widget->toolTip().toStdString(), row.hint);
        if (row.width)
            EXPECT_EQ(widget->width(), row.width);
        if (row.height)
            EXPECT_EQ(widget->height(), row.height);
        EXPECT_EQ(widget->focusPolicy() != Qt::NoFocus, row.focusable);
    }
}

TEST_F(MainWindowLayout, SlidersStartWithTheirRangesAndValues)
{
    EXPECT_DOUBLE_EQ(form.tbrBairitu->minimum(), 0.01);
    EXPECT_DOUBLE_EQ(form.tbrBairitu->maximum(), 10);
    EXPECT_DOUBLE_EQ(form.tbrBairitu->value(), 0.01);
    EXPECT_DOUBLE_EQ(form.tbrSlide->minimum(), 1);
    EXPECT_DOUBLE_EQ(form.tbrSlide->maximum(), 60);
    EXPECT_DOUBLE_EQ(form.tbrPage->maximum(), 100);
    EXPECT_DOUBLE_EQ(form.tbrPage->value(), 0);
    EXPECT_FALSE(form.Switch1->isChecked());
    EXPECT_EQ(form.OpenDialog1.title.toStdString(), "画像を開く");
    EXPECT_EQ(form.SaveDialog1.defaultExtension.toStdString(), "jpg");
    EXPECT_EQ(form.SaveDialog1.fileName.toStdString(), "無題");
}

TEST_F(MainWindowLayout, WideningTheWindowWidensTheTextBoxAndThePictureButNotTheList)
{
    const int listWidth = form.pnlLBX->width();
    const int boxWidth = form.edFilmei->width();
    form.resize(1208, 608);
    form.layout()->invalidate();
    form.layout()->activate();
    form.ToolBar2->layout()->invalidate();
    form.ToolBar2->layout()->activate();
    EXPECT_EQ(form.edFilmei->width(), boxWidth + 300);
    EXPECT_EQ(form.pnlLBX->width(), listWidth);
    EXPECT_EQ(form.Splitter1->handleWidth(), 4);
    EXPECT_EQ(form.pnlLBX->minimumWidth(), 20);
}

QStringList menuTexts(QMenu* menu, int depth = 0)
{
    QStringList rows;
    for (QAction* action : menu->actions()) {
        rows << QString(depth * 2, ' ') + action->objectName() + " " + action->text();
        if (action->menu())
            rows << menuTexts(action->menu(), depth + 1);
    }
    return rows;
}

TEST_F(MainWindowLayout, PopupMenusListTheirItemsInOrder)
{
    const QString hyphens(30, '-');
    const QStringList picture = {
        "pmMae 前ページ",
        "  pmnSaisyo 最初の画像へ",
        "  pmn2PageMae 2ページ前へ",
        "  pmn1pageMae 1ページ前へ",
        "pmTugi 次ページ",
        "  pmSubTugi1 1ページ次へ",
        "  pmSubTugi2 2ページ次へ",
        "  pmnSaigo 最後の画像へ",
        "MenuItem1 " + hyphens,
        "pmnOpenFile 開く",
        "  pmSubFileOpen 画像ファイルを開く",
        "  pmSubFolda フォルダを開く",
        "recentBooksItem 最近開いた本",
        "pmGazou 画像関連",
        "  pmnSave 画像を名前を付けて保存",
        "  pmnCopy 画像をクリップボードへコピー",
        "  pmnGamenkanren 画面を関連付けで開く",
        "  pmnKabegami 画像を壁紙にする",
        "MenuItem2 " + hyphens,
        "pmnRLkirikae 右開き(右綴じ) / 左開き(左綴じ) / 1枚表示 切り替え",
        "pmnFitOnOff 画像フィットのOn/Off",
        "pmnHata そのまま並べる / 高さを揃える",
        "coverAloneItem 表紙を単独で表示",
        "widePageAloneItem 横長のページを単独で表示",
        "fitWidthItem 幅に合わせる",
        "pmnSlideOnOff スライドOn/Off",
        "resumeItem 続きから読む",
        "nextBookItem 最後のページで次の本へ",
        "MenuItem3 " + hyphens,
        "pmListView 画像リスト表示On/Off",
        "archiveNaturalOrderItem アーカイブ内を番号順に並べる",
        "pmThumb サムネイル表示On/Off",
        "languageItem 言語 / Language",
        "  languageAutoItem デスクトップに合わせる",
        "  languageJapaneseItem 日本語",
        "  languageEnglishItem English",
        "pmnAbout About",
    };
    EXPECT_EQ(menuTexts(form.PopupMenu2), picture);
    EXPECT_EQ(menuTexts(form.PopupMenu1),
        QStringList({ "pmnKanren 選択ファイルを関連付けで開く",
            "archiveNaturalOrderItem アーカイブ内を番号順に並べる" }));
}

TEST(ErrorGuard, ShowsTheMessageOfAnExceptionInAnErrorBox)
{
    duofolio::test::FakeDialogs dialogs;
    duofolio::guardCall([] { throw duofolio::Error("画像ファイル「/x/a.jpg」を読めません: truncated"); });
    duofolio::guardCall([] { throw std::runtime_error("plain failure"); });
    ASSERT_EQ(dialogs.boxes.size(), 2);
    EXPECT_EQ(dialogs.boxes[0].kind, duofolio::DialogService::Error);
    EXPECT_EQ(dialogs.boxes[0].text.toStdString(), "画像ファイル「/x/a.jpg」を読めません: truncated");
    EXPECT_EQ(dialogs.boxes[1].text.toStdString(), "plain failure");
}

} // namespace
