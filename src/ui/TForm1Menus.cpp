// SPDX-License-Identifier: MIT
// The main window's actions and popup menus.
#include "ui/TForm1.h"

#include <QAction>
#include <QMenu>

namespace {

QAction* action(QObject* parent, const char* name, const QString& text, const QString& hint = {})
{
    auto* act = new QAction(text, parent);
    act->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        act->setToolTip(hint);
    return act;
}

// An item that carries a row of thirty hyphens and only divides the menu.
QAction* divider(QMenu* menu, const char* name)
{
    QAction* item = menu->addSeparator();
    item->setObjectName(QString::fromLatin1(name));
    item->setText(QString(30, QLatin1Char('-')));
    return item;
}

QAction* submenu(QMenu* parent, const char* name, const QString& text)
{
    QMenu* menu = parent->addMenu(text);
    QAction* item = menu->menuAction();
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

QAction* item(QMenu* menu, const char* name, const QString& text)
{
    QAction* act = action(menu, name, text);
    menu->addAction(act);
    return act;
}

} // namespace

void TForm1::buildActionsAndMenus()
{
    acAbout = action(this, "acAbout", "A", "About");
    acFitOnOff = action(this, "acFitOnOff", "N", "画像フィットのOn/Off");
    acFitHabaTaka = action(this, "acFitHabaTaka", "W", "W:そのまま並べる / H:高さを揃える");
    acThumExe = action(this, "acThumExe", "M", "サムネイル表示/非表示");
    acListView = action(this, "acListView", "V", "画像リスト表示On/Off");
    acRightOnOff
        = action(this, "acRightOnOff", "R", "R:右開き(右綴じ) / L:左開き(左綴じ)切り替え / T:1枚表示");
    acOpenFile = action(this, "acOpenFile", "O", "ファイルを開く");
    acOpenFolda = action(this, "acOpenFolda", "D", "フォルダを開く");

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    pmnKanren = item(PopupMenu1, "pmnKanren", "選択ファイルを関連付けで開く");
    // In both menus: beside the list's own command, and among the picture menu's list commands.
    archiveNaturalOrderItem = action(this, "archiveNaturalOrderItem", "アーカイブ内を番号順に並べる");
    archiveNaturalOrderItem->setCheckable(true);
    PopupMenu1->addAction(archiveNaturalOrderItem);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    pmMae = submenu(PopupMenu2, "pmMae", "前ページ");
    pmnSaisyo = item(pmMae->menu(), "pmnSaisyo", "最初の画像へ");
    pmn2PageMae = item(pmMae->menu(), "pmn2PageMae", "2ページ前へ");
    pmn1pageMae = item(pmMae->menu(), "pmn1pageMae", "1ページ前へ");
    pmTugi = submenu(PopupMenu2, "pmTugi", "次ページ");
    pmSubTugi1 = item(pmTugi->menu(), "pmSubTugi1", "1ページ次へ");
    pmSubTugi2 = item(pmTugi->menu(), "pmSubTugi2", "2ページ次へ");
    pmnSaigo = item(pmTugi->menu(), "pmnSaigo", "最後の画像へ");
    MenuItem1 = divider(PopupMenu2, "MenuItem1");
    pmnOpenFile = submenu(PopupMenu2, "pmnOpenFile", "開く");
    pmSubFileOpen = item(pmnOpenFile->menu(), "pmSubFileOpen", "画像ファイルを開く");
    pmSubFolda = item(pmnOpenFile->menu(), "pmSubFolda", "フォルダを開く");
    // Filled each time it opens, from the store of books read.
    recentBooksMenu = submenu(PopupMenu2, "recentBooksItem", tr("最近開いた本"))->menu();
    recentBooksMenu->setObjectName("recentBooksMenu");
    pmGazou = submenu(PopupMenu2, "pmGazou", "画像関連");
    pmnSave = item(pmGazou->menu(), "pmnSave", "画像を名前を付けて保存");
    pmnCopy = item(pmGazou->menu(), "pmnCopy", "画像をクリップボードへコピー");
    pmnGamenkanren = item(pmGazou->menu(), "pmnGamenkanren", "画面を関連付けで開く");
    pmnKabegami = item(pmGazou->menu(), "pmnKabegami", "画像を壁紙にする");
    MenuItem2 = divider(PopupMenu2, "MenuItem2");
    pmnRLkirikae = item(PopupMenu2, "pmnRLkirikae", "右開き(右綴じ) / 左開き(左綴じ) / 1枚表示 切り替え");
    pmnFitOnOff = item(PopupMenu2, "pmnFitOnOff", "画像フィットのOn/Off");
    pmnHata = item(PopupMenu2, "pmnHata", "そのまま並べる / 高さを揃える");
    coverAloneItem = item(PopupMenu2, "coverAloneItem", tr("表紙を単独で表示"));
    coverAloneItem->setCheckable(true);
    widePageAloneItem = item(PopupMenu2, "widePageAloneItem", tr("横長のページを単独で表示"));
    widePageAloneItem->setCheckable(true);
    fitWidthItem = item(PopupMenu2, "fitWidthItem", tr("幅に合わせる"));
    fitWidthItem->setCheckable(true);
    pmnSlideOnOff = item(PopupMenu2, "pmnSlideOnOff", "スライドOn/Off");
    resumeItem = item(PopupMenu2, "resumeItem", tr("続きから読む"));
    resumeItem->setCheckable(true);
    nextBookItem = item(PopupMenu2, "nextBookItem", tr("最後のページで次の本へ"));
    nextBookItem->setCheckable(true);
    MenuItem3 = divider(PopupMenu2, "MenuItem3");
    pmListView = item(PopupMenu2, "pmListView", "画像リスト表示On/Off");
    PopupMenu2->addAction(archiveNaturalOrderItem);
    pmThumb = item(PopupMenu2, "pmThumb", "サムネイル表示On/Off");
    pmnAbout = item(PopupMenu2, "pmnAbout", "About");

    OpenDialog1.title = "画像を開く";
    SaveDialog1.defaultExtension = "jpg";
    SaveDialog1.fileName = "無題";
}
