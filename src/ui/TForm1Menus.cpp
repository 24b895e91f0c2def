// SPDX-License-Identifier: MIT
// The main window's actions and popup menus.
#include "ui/LiveTexts.h"
#include "ui/TForm1.h"

#include <QAction>
#include <QMenu>

namespace {

using Text = duofolio::LiveTexts::Text;

QAction* action(QObject* parent, const char* name, const QString& letter = {})
{
    auto* act = new QAction(letter, parent);
    act->setObjectName(QString::fromLatin1(name));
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

} // namespace

// An action whose letter is its key's, the same in every language, with a hint that is not.
QAction* TForm1::letterAction(const char* name, const QString& letter, Text hint)
{
    QAction* act = action(this, name, letter);
    mTexts.bind(act, &QAction::setToolTip, std::move(hint));
    return act;
}

QAction* TForm1::submenu(QMenu* parent, const char* name, Text text)
{
    QMenu* menu = parent->addMenu(QString());
    QAction* item = menu->menuAction();
    item->setObjectName(QString::fromLatin1(name));
    mTexts.bind(item, &QAction::setText, std::move(text));
    return item;
}

QAction* TForm1::item(QMenu* menu, const char* name, Text text)
{
    QAction* act = action(menu, name);
    mTexts.bind(act, &QAction::setText, std::move(text));
    menu->addAction(act);
    return act;
}

void TForm1::buildActionsAndMenus()
{
    // "About" is the name of the window it opens, in every language.
    acAbout = letterAction("acAbout", "A", [] { return tr("About"); });
    acFitOnOff = letterAction("acFitOnOff", "N", [] { return tr("画像フィットのOn/Off"); });
    acFitHabaTaka
        = letterAction("acFitHabaTaka", "W", [] { return tr("W:そのまま並べる / H:高さを揃える"); });
    acThumExe = letterAction("acThumExe", "M", [] { return tr("サムネイル表示/非表示"); });
    acListView = letterAction("acListView", "V", [] { return tr("画像リスト表示On/Off"); });
    acRightOnOff = letterAction(
        "acRightOnOff", "R", [] { return tr("R:右開き(右綴じ) / L:左開き(左綴じ)切り替え / T:1枚表示"); });
    acOpenFile = letterAction("acOpenFile", "O", [] { return tr("ファイルを開く"); });
    acOpenFolda = letterAction("acOpenFolda", "D", [] { return tr("フォルダを開く"); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    pmnKanren = item(PopupMenu1, "pmnKanren", [] { return tr("選択ファイルを関連付けで開く"); });
    // In both menus: beside the list's own command, and among the picture menu's list commands.
    archiveNaturalOrderItem = action(this, "archiveNaturalOrderItem");
    mTexts.bind(
        archiveNaturalOrderItem, &QAction::setText, [] { return tr("アーカイブ内を番号順に並べる"); });
    archiveNaturalOrderItem->setCheckable(true);
    PopupMenu1->addAction(archiveNaturalOrderItem);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    pmMae = submenu(PopupMenu2, "pmMae", [] { return tr("前ページ"); });
    pmnSaisyo = item(pmMae->menu(), "pmnSaisyo", [] { return tr("最初の画像へ"); });
    pmn2PageMae = item(pmMae->menu(), "pmn2PageMae", [] { return tr("2ページ前へ"); });
    pmn1pageMae = item(pmMae->menu(), "pmn1pageMae", [] { return tr("1ページ前へ"); });
    pmTugi = submenu(PopupMenu2, "pmTugi", [] { return tr("次ページ"); });
    pmSubTugi1 = item(pmTugi->menu(), "pmSubTugi1", [] { return tr("1ページ次へ"); });
    pmSubTugi2 = item(pmTugi->menu(), "pmSubTugi2", [] { return tr("2ページ次へ"); });
    pmnSaigo = item(pmTugi->menu(), "pmnSaigo", [] { return tr("最後の画像へ"); });
    MenuItem1 = divider(PopupMenu2, "MenuItem1");
    pmnOpenFile = submenu(PopupMenu2, "pmnOpenFile", [] { return tr("開く"); });
    pmSubFileOpen = item(pmnOpenFile->menu(), "pmSubFileOpen", [] { return tr("画像ファイルを開く"); });
    pmSubFolda = item(pmnOpenFile->menu(), "pmSubFolda", [] { return tr("フォルダを開く"); });
    // Filled each time it opens, from the store of books read.
    recentBooksMenu = submenu(PopupMenu2, "recentBooksItem", [] { return tr("最近開いた本"); })->menu();
    recentBooksMenu->setObjectName("recentBooksMenu");
    pmGazou = submenu(PopupMenu2, "pmGazou", [] { return tr("画像関連"); });
    pmnSave = item(pmGazou->menu(), "pmnSave", [] { return tr("画像を名前を付けて保存"); });
    pmnCopy = item(pmGazou->menu(), "pmnCopy", [] { return tr("画像をクリップボードへコピー"); });
    pmnGamenkanren = item(pmGazou->menu(), "pmnGamenkanren", [] { return tr("画面を関連付けで開く"); });
    pmnKabegami = item(pmGazou->menu(), "pmnKabegami", [] { return tr("画像を壁紙にする"); });
    MenuItem2 = divider(PopupMenu2, "MenuItem2");
    pmnRLkirikae = item(
        PopupMenu2, "pmnRLkirikae", [] { return tr("右開き(右綴じ) / 左開き(左綴じ) / 1枚表示 切り替え"); });
    pmnFitOnOff = item(PopupMenu2, "pmnFitOnOff", [] { return tr("画像フィットのOn/Off"); });
    pmnHata = item(PopupMenu2, "pmnHata", [] { return tr("そのまま並べる / 高さを揃える"); });
    coverAloneItem = item(PopupMenu2, "coverAloneItem", [] { return tr("表紙を単独で表示"); });
    coverAloneItem->setCheckable(true);
    widePageAloneItem = item(PopupMenu2, "widePageAloneItem", [] { return tr("横長のページを単独で表示"); });
    widePageAloneItem->setCheckable(true);
    fitWidthItem = item(PopupMenu2, "fitWidthItem", [] { return tr("幅に合わせる"); });
    fitWidthItem->setCheckable(true);
    pmnSlideOnOff = item(PopupMenu2, "pmnSlideOnOff", [] { return tr("スライドOn/Off"); });
    resumeItem = item(PopupMenu2, "resumeItem", [] { return tr("続きから読む"); });
    resumeItem->setCheckable(true);
    nextBookItem = item(PopupMenu2, "nextBookItem", [] { return tr("最後のページで次の本へ"); });
    nextBookItem->setCheckable(true);
    MenuItem3 = divider(PopupMenu2, "MenuItem3");
    pmListView = item(PopupMenu2, "pmListView", [] { return tr("画像リスト表示On/Off"); });
    PopupMenu2->addAction(archiveNaturalOrderItem);
    pmThumb = item(PopupMenu2, "pmThumb", [] { return tr("サムネイル表示On/Off"); });
    buildLanguageMenu();
    pmnAbout = item(PopupMenu2, "pmnAbout", [] { return tr("About"); });

    mTexts.add([this] {
        OpenDialog1.title = tr("画像を開く");
        SaveDialog1.fileName = tr("無題");
    });
    SaveDialog1.defaultExtension = "jpg";
}
