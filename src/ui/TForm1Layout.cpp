// SPDX-License-Identifier: MIT
// The main window's controls and their arrangement.
#include "display/StatusText.h"
#include "display/window/ImageViewer.h"
#include "input/SlideInterval.h"
#include "ui/ImageListBox.h"
#include "ui/TForm1.h"
#include "ui/TrackBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSizeGrip>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

template <class W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The buttons' letters are those of their keys, the same in every language.
QPushButton* toolButton(QWidget* parent, const char* name, const QString& text, bool focusable)
{
    auto* button = named(new QPushButton(text, parent), name);
    button->setFixedSize(25, 22);
    button->setFocusPolicy(focusable ? Qt::StrongFocus : Qt::NoFocus);
    return button;
}

QLabel* fixedLabel(QWidget* parent, const char* name, int width, int height)
{
    auto* label = named(new QLabel(parent), name);
    label->setFixedSize(width, height);
    return label;
}

QToolButton* speedButton(QWidget* parent, const char* name, const QString& text, int y)
{
    auto* button = named(new QToolButton(parent), name);
    button->setText(text);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    button->setGeometry(0, y, 25, 25);
    return button;
}

// A bar along the bottom with the window's size grip at its right end.
QWidget* statusBar(QWidget* parent, const char* name)
{
    auto* bar = named(new QWidget(parent), name);
    bar->setAttribute(Qt::WA_StyledBackground);
    return bar;
}

} // namespace

void TForm1::buildToolBar()
{
    ToolBar2 = named(new QWidget(this), "ToolBar2");
    ToolBar2->setAttribute(Qt::WA_StyledBackground);
    ToolBar2->setFixedHeight(22);
    auto* row = new QHBoxLayout(ToolBar2);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    btnOpen = toolButton(ToolBar2, "btnOpen", "O", false);
    mTexts.bind(
        btnOpen, &QWidget::setToolTip, [] { return tr("画像ファイルを開く(右クリック:フォルダを開く)"); });
    btnMae = toolButton(ToolBar2, "btnMae", "<", false);
    mTexts.bind(btnMae, &QWidget::setToolTip,
        [] { return tr("2ページ前、右クリック:1ページ前、中クリック:最初の画像"); });
    btnTugi = toolButton(ToolBar2, "btnTugi", ">", false);
    mTexts.bind(btnTugi, &QWidget::setToolTip,
        [] { return tr("2ページ次、右クリック:1ページ次、中クリック:最後の画像"); });
    btnSave = toolButton(ToolBar2, "btnSave", "S", false);
    mTexts.bind(btnSave, &QWidget::setToolTip, [] { return tr("画像を名前を付けて保存"); });
    btnCopy = toolButton(ToolBar2, "btnCopy", "C", false);
    mTexts.bind(btnCopy, &QWidget::setToolTip, [] { return tr("画像をクリップボードへコピー"); });
    btnKanren = toolButton(ToolBar2, "btnKanren", "P", true);
    mTexts.bind(btnKanren, &QWidget::setToolTip, [] { return tr("画面を関連付けで開く"); });
    btnKabegami = toolButton(ToolBar2, "btnKabegami", "K", false);
    mTexts.bind(btnKabegami, &QWidget::setToolTip, [] { return tr("画像を壁紙にする"); });
    // Buttons of actions take the action's text and hint (bindHandlers links them).
    btnRight = toolButton(ToolBar2, "btnRight", {}, false);
    btnFit = toolButton(ToolBar2, "btnFit", {}, false);
    mTexts.bind(btnFit, &QWidget::setToolTip, [] { return tr("画像フィット(F:フィット、N:ノンフィット)"); });
    btnHaTa = toolButton(ToolBar2, "btnHaTa", {}, false);
    btnListView = toolButton(ToolBar2, "btnListView", {}, true);
    btnThumb = toolButton(ToolBar2, "btnThumb", {}, true);
    btnAbout = toolButton(ToolBar2, "btnAbout", {}, false);
    for (QPushButton* button : { btnOpen, btnMae, btnTugi, btnSave, btnCopy, btnKanren, btnKabegami, btnRight,
             btnFit, btnHaTa, btnListView, btnThumb, btnAbout })
        row->addWidget(button);

    row->addSpacing(2);
    lblGazoban = fixedLabel(ToolBar2, "lblGazoban", 70, 22);
    lblGazoban->setText("lblGazoban"); // the name, until a page is shown
    lblFilSaiz = fixedLabel(ToolBar2, "lblFilSaiz", 80, 22);
    lblFilSaiz->setText("lblFilSaiz");
    tbrBairitu = named(new duofolio::TrackBar(ToolBar2), "tbrBairitu");
    tbrBairitu->setFixedSize(100, 22);
    tbrBairitu->setRange(0.01, 10);
    tbrBairitu->setFrequency(0.1);
    tbrBairitu->setValue(0.01);
    mTexts.bind(tbrBairitu, &QWidget::setToolTip,
        [] { return tr("表示倍率変更(つまみ以外を中ボタンクリック:等倍表示)"); });
    lblBairitu = fixedLabel(ToolBar2, "lblBairitu", 80, 22);
    mTexts.placeholder(lblBairitu, [] { return duofolio::zoomLabelText(); });
    edFilmei = named(new QLineEdit(ToolBar2), "edFilmei");
    edFilmei->setReadOnly(true);
    edFilmei->setFixedHeight(22);
    edFilmei->setFocusPolicy(Qt::StrongFocus);
    for (QWidget* widget : std::initializer_list<QWidget*> { lblGazoban, lblFilSaiz, tbrBairitu, lblBairitu })
        row->addWidget(widget);
    row->addWidget(edFilmei, 1);
}

void TForm1::buildBody()
{
    Panel0 = named(new QWidget(this), "Panel0");
    auto* column = new QVBoxLayout(Panel0);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The list panel, the splitter and the picture share the height above the status bars.
    Splitter1 = named(new QSplitter(Qt::Horizontal, Panel0), "Splitter1");
    Splitter1->setHandleWidth(4);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setCursor(Qt::SizeHorCursor);
    buildListPanel();
    buildPicture();
    Splitter1->addWidget(pnlLBX);
    Splitter1->addWidget(pnlR);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({ 150, 754 });
    column->addWidget(Splitter1, 1);

    buildThumbnailStrip();
    column->addWidget(StatusBar1);
    buildCaptionBar();
    column->addWidget(StatusBar2);
}

// pnlLBX: the image list above the slideshow controls.
void TForm1::buildListPanel()
{
    pnlLBX = named(new QWidget(Splitter1), "pnlLBX");
    pnlLBX->setMinimumWidth(20);
    auto* listColumn = new QVBoxLayout(pnlLBX);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    ListBox1 = named(new duofolio::ImageListBox(pages, pnlLBX), "ListBox1");
    ListBox1->setFocusPolicy(Qt::StrongFocus);
    listColumn->addWidget(ListBox1, 1);

    Panel1 = named(new QWidget(pnlLBX), "Panel1");
    Panel1->setFixedHeight(45);
    listColumn->addWidget(Panel1);
    buildSlideshowControls();
}

// Panel1: the slideshow switch and its text above the interval slider.
void TForm1::buildSlideshowControls()
{
    Panel2 = named(new QWidget(Panel1), "Panel2");
    Panel2->setGeometry(0, 0, 150, 20);
    Switch1 = named(new QCheckBox(Panel2), "Switch1");
    Switch1->setGeometry(0, 0, 40, 20);
    Switch1->setFocusPolicy(Qt::NoFocus);
    mTexts.bind(Switch1, &QWidget::setToolTip, [] { return tr("スライド On/Off"); });
    lblSlide = named(new QLabel(Panel2), "lblSlide");
    mTexts.placeholder(lblSlide, [] { return tr("スライド時間間隔"); });
    lblSlide->setGeometry(45, 0, 97, 17);
    Panel3 = named(new QWidget(Panel1), "Panel3");
    Panel3->setGeometry(0, 20, 150, 25);
    tbrSlide = named(new duofolio::TrackBar(Panel3), "tbrSlide");
    tbrSlide->setRange(1, 60);
    tbrSlide->setFrequency(1);
    tbrSlide->setValue(1);
    mTexts.add([this] { tbrSlide->setToolTip(duofolio::slideIntervalText(tbrSlide->value())); });
    auto* panel1Rows = new QVBoxLayout(Panel1);
    panel1Rows->setContentsMargins(0, 0, 0, 0);
    panel1Rows->setSpacing(0);
    Panel2->setFixedHeight(20);
    panel1Rows->addWidget(Panel2);
    panel1Rows->addWidget(Panel3, 1);
    auto* slideRow = new QHBoxLayout(Panel3);
    slideRow->setContentsMargins(0, 0, 0, 0);
    slideRow->addWidget(tbrSlide);
}

// pnlR: the picture.
void TForm1::buildPicture()
{
    pnlR = named(new QWidget(Splitter1), "pnlR");
    auto* pictureColumn = new QVBoxLayout(pnlR);
    pictureColumn->setContentsMargins(0, 0, 0, 0);
    ImageViewer1 = named(new duofolio::ImageViewer(pnlR), "ImageViewer1");
    mTexts.bind(ImageViewer1, &QWidget::setToolTip,
        [] { return tr("ホイール:2ページ、Alt+ホイール:1ページ変更、Ctrl+ホイール:拡大縮小"); });
    ImageViewer1->setFocusPolicy(Qt::NoFocus);
    pictureColumn->addWidget(ImageViewer1);
    // Over the bottom left of the picture, shown for a while when there is something to say.
    statusNote = named(new QLabel(pnlR), "statusNote");
    statusNote->setStyleSheet("background: #303030; color: white; padding: 4px 8px;");
    statusNote->hide();
}

// StatusBar1: the thumbnail strip above the page slider.
void TForm1::buildThumbnailStrip()
{
    StatusBar1 = statusBar(Panel0, "StatusBar1");
    StatusBar1->setFixedHeight(100);
    auto* strip = new QVBoxLayout(StatusBar1);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    pnlThumMain = named(new QWidget(StatusBar1), "pnlThumMain");
    pnlThumMain->setFixedHeight(80);
    pnlThumLeft = named(new QWidget(pnlThumMain), "pnlThumLeft");
    pnlThumLeft->setGeometry(0, 0, 25, 80);
    pnlThumb = named(new QWidget(pnlThumMain), "pnlThumb");
    pnlThumb->setGeometry(25, 0, 800, 80);
    pnlThumRight = named(new QWidget(pnlThumMain), "pnlThumRight");
    pnlThumRight->setGeometry(825, 0, 25, 80);
    sbtnLeft = speedButton(pnlThumLeft, "sbtnLeft", "<1", 0);
    sbtnLeft2 = speedButton(pnlThumLeft, "sbtnLeft2", "<2", 25);
    sbtnLeft3 = speedButton(pnlThumLeft, "sbtnLeft3", "<3", 50);
    sbtnRight = speedButton(pnlThumRight, "sbtnRight", "1>", 0);
    sbtnRight2 = speedButton(pnlThumRight, "sbtnRight2", "2>", 25);
    sbtnRight3 = speedButton(pnlThumRight, "sbtnRight3", "3>", 50);
    const std::pair<QToolButton*, int> steps[] = { { sbtnLeft, -10 }, { sbtnLeft2, -20 }, { sbtnLeft3, -30 },
        { sbtnRight, 10 }, { sbtnRight2, 20 }, { sbtnRight3, 30 } };
    for (const auto& [button, step] : steps)
        mTexts.bind(button, &QWidget::setToolTip, [step = step] {
            return step < 0 ? tr("%n個前の画像サムネイル表示", nullptr, -step)
                            : tr("%n個次の画像サムネイル表示", nullptr, step);
        });
    strip->addWidget(pnlThumMain);
    strip->addStretch(1);
    strip->addLayout(buildPageSlider());
}

// The page slider row along the bottom of StatusBar1, with the window's size grip.
QHBoxLayout* TForm1::buildPageSlider()
{
    auto* pageRow = new QHBoxLayout;
    pageRow->setContentsMargins(0, 0, 0, 0);
    tbrPage = named(new duofolio::TrackBar(StatusBar1), "tbrPage");
    tbrPage->setFixedHeight(25);
    tbrPage->setRange(0, 100);
    tbrPage->setFrequency(1);
    // The wheel over the page slider turns pages through the window's handler, which moves
    // the slider with the selection; a step of its own would turn one page too many.
    tbrPage->setWheelSteps(false);
    mTexts.bind(
        tbrPage, &QWidget::setToolTip, [] { return tr("ホイール:2ページ、Alt+ホイール:1ページ変更"); });
    pageRow->addWidget(tbrPage, 1);
    lblKakunin = named(new QLabel(StatusBar1), "lblKakunin");
    lblKakunin->hide(); // shown only while an archive's entries are checked
    pageRow->addWidget(lblKakunin);
    pageRow->addWidget(new QSizeGrip(StatusBar1), 0, Qt::AlignBottom);
    return pageRow;
}

// StatusBar2: the folder or archive path.
void TForm1::buildCaptionBar()
{
    StatusBar2 = statusBar(Panel0, "StatusBar2");
    StatusBar2->setFixedHeight(22);
    auto* captionRow = new QHBoxLayout(StatusBar2);
    captionRow->setContentsMargins(4, 0, 0, 0);
    lblCaption = named(new QLabel(StatusBar2), "lblCaption");
    mTexts.placeholder(lblCaption, [] { return tr("フォルダ名"); });
    captionRow->addWidget(lblCaption, 1);
    captionRow->addWidget(new QSizeGrip(StatusBar2), 0, Qt::AlignBottom);
}
