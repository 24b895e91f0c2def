// SPDX-License-Identifier: MIT
#include "ui/TForm3.h"

#include "ui/StyleSheet.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>

TForm3* Form3 = nullptr;

namespace {

// The user guide, fixed with the window. Line 0 and 1 (the version line and a blank line) are
// put in front of it when the window is created.
const char* const kUserGuide = R"GUIDE([ソフトの概要]
2ページを1枚の絵として並べて表示する、シンプルな見開きビューアです。

[取り扱い種別]
フリーソフトです。

[動作環境]
Debian 12 (bookworm) と Qt 6 の組み合わせで動作を確認しています。
日本語表示には日本語フォント(fonts-ipafont-gothic など)が必要です。

[インストール・アンインストール方法]
必要なパッケージ: qt6-base-dev qt6-image-formats-plugins zlib1g-dev cmake g++
ビルド:
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DDUOFOLIO_TESTS=OFF
  cmake --build build
インストール:
  cmake --install build
  既定のインストール先は ~/.local です(--prefix で変えられます)。
  実行ファイルは専用フォルダ ~/.local/lib/duofolio に置かれ、
  ~/.local/bin/duofolio からリンクされます。
  ~/.local/share/applications に duofolio.desktop が登録され、
  ファイルマネージャの「プログラムから開く」に Duofolio が出ます。
  設定ファイルと作業フォルダは実行ファイルのフォルダに作られるので、
  インストール先は自分が書き込めるフォルダにして下さい。
起動: duofolio [画像ファイル | ZIPファイル | フォルダ]
  ビルドしたままの build/duofolio もそのまま起動できます。
アンインストール:
  ~/.local/lib/duofolio フォルダ(設定ファイル・temp・GAZO もここにあります)と、
  ~/.local/bin/duofolio、~/.local/share/applications/duofolio.desktop、
  ~/.local/share/icons/hicolor/scalable/apps/duofolio.svg を削除します。
////////////////////////////////////////////////////////////////////
【画像ファイルの開き方】
1. 関連付けまたはコマンドラインで開く
   ファイルマネージャで画像ファイルやZIPファイルを右クリックし、
   「Duofolio で開く」を選びます。端末からは duofolio ファイル名 で開けます。
   引数は1つだけ使います。2つ以上のときは何も開かずに起動します。
   名前の最後の部分に「.」があるものはファイル、ないものはフォルダとして開きます。
   画像でもZIPでもないファイルのときは、メッセージを出して何も開きません。
2. [O]ボタンをクリックして、ファイル選択画面から開く
   選んだファイルのフォルダ(サブフォルダを含む)の画像が一覧になります。
3. [O]ボタンを右クリックして、フォルダ選択画面からフォルダを開く
4. 画像画面にファイルやフォルダをドラッグ＆ドロップする
   複数をドロップしたときは最初の1つだけを開きます。
5. 引数なしで起動すると、前回最後に開いたファイルやフォルダを開きます
   見当たらないときはメッセージを出して、何も開かずに起動します。
6. デスクトップやファイルマネージャにある Duofolio のランチャー
   (duofolio.desktop)に画像ファイルやZIPファイルをドロップする
対応形式は【仕様】をご覧下さい。
表示は3種類を切り替えられます。
  R: 右開き(右綴じ)  選択画像を右、次の画像を左に並べます
  L: 左開き(左綴じ)  選択画像を左、次の画像を右に並べます
  T: 1枚表示
////////////////////////////////////////////////////////////////////
【[ボタン]＆{キー操作}】
キーの英字は大文字・小文字のどちらでも同じです(Ctrlを押しながらでは効きません)。
[O]{O}  画像ファイルを開く(右クリック: フォルダを開く)
[<]{←}  2ページ前(右クリック: 1ページ前、中クリック: 最初の画像)
        {←}は1枚表示では1ページ前、見開きでは2ページ前
[>]{→}  2ページ次(右クリック: 1ページ次、中クリック: 最後の画像)
        {→}は1枚表示では1ページ次、見開きでは2ページ次
        最後まで行くと最初に戻ります(最初から前へも同様)
[S]{S}  表示中の画像を名前を付けて保存(JPEG または PNG)
[C]{C}  表示中の画像をクリップボードへコピー
[P]{P}  表示中の画像を関連付けされたアプリで開く
[K]{K}  表示中の画像を壁紙にする(確認あり)
[R/L/T]{R}{L}{T}  右開き→左開き→1枚表示 の順に切り替え
[N/F]{N}{F}  画像フィットのOn/Off(Fは画面に合わせてから切り替え)
[W/H]{W}{H}  W: そのまま並べる / H: 高さを揃える
[V]{V}  画像リストの表示/非表示
[M]{M}  サムネイルの表示/非表示
[A]{A}  このAbout画面を表示
[上部トラックバー]
  表示倍率を0.01倍から10倍まで変えます。
  つまみ以外を中ボタンでクリックすると等倍表示に戻ります。
[画像画面]
  ホイール: 2ページ送り(1枚表示では1ページ)
  Alt+ホイール: 1ページ送り
  Ctrl+ホイール: 0.1刻みで拡大縮小
  右クリック: ポップアップメニュー
  左ボタンでドラッグ: 画像の移動
[サムネイルパネル]
  <1 <2 <3 : サムネイルを10枚・20枚・30枚前へ
  1> 2> 3> : サムネイルを10枚・20枚・30枚次へ
  サムネイルをクリックすると、その画像を表示します。
[下部トラックバー]
  ページ位置を変えます。ホイールは画像画面と同じです。
[左端のリストボックス]
  クリックした画像を表示します。
  右クリックで「選択ファイルを関連付けで開く」が出ます。
[左下のスイッチ]
  スライドショーのOn/Offです。
  下のトラックバーで間隔を1秒から60秒まで1秒刻みで変えられます。
{PageUp}  最初の画像
{PageDown}  最後の画像
{[}  拡大(0.1)
{]}  縮小(0.1)
{Home}  等倍表示
{Space}  スライドショーのOn/Off
////////////////////////////////////////////////////////////////////
【設定保存】
設定ファイルは実行ファイルと同じフォルダの「実行ファイル名.ini」です。
  例: ~/.local/lib/duofolio/duofolio.ini
ウィンドウの位置と大きさ、最後に開いたパスとその種類を保存します。
保存はウィンドウを閉じるときです。書き込めないときはエラーを表示して閉じます。
画面からはみ出す位置が保存されていたときは、左端または上端を50に戻します。
実行ファイルのフォルダには次の作業フォルダも作られます。
  temp: ZIPの中の画像を表示するための一時ファイル(使い終わるとすぐ消します)
  GAZO: 関連付け用と壁紙用の画像ファイル
    関連付け用画像ファイル.bmp   [P]で開く画像
    壁紙用画像ファイル.bmp     壁紙にした画像
    ZIP関連付け用画像ファイル.拡張子  リストから関連付けで開いたZIP内の画像
壁紙は GNOME、KDE Plasma、Xfce、MATE、Cinnamon、LXQt などの
デスクトップ環境ごとの方法で設定します。
////////////////////////////////////////////////////////////////////
【仕様】
・Duofolio は同じユーザーでは1つだけ起動します。
  引数なしで2つ目を起動すると、起動中のDuofolioが前面に出て、2つ目は終了します。
  ファイルを指定して2つ目を起動すると、起動中のDuofolioは設定を保存して閉じ、
  新しいDuofolioがそのファイルを開きます。
・大きな画像、大量の画像、特にZIPファイルは開くのにかなり時間がかかります。
  読み込み中は画面が反応しません。
・7680×4320 より大きな画像は、その大きさに収まるよう縮小して読み込みます。
・対応形式: .jpg .jpeg .png .bmp .gif .webp .ico .tif .tiff
  フォルダの画像は拡張子の大文字・小文字を問いません。
  これらの画像を含むZIPファイルにも対応しています(ZIPの中は小文字の拡張子のみ)。
  ZIPは全体を展開せずに、表示する画像だけを取り出します。
・アニメーションGIFは最初のコマだけの静止画として表示します。
////////////////////////////////////////////////////////////////////
【他のアプリとの競合】
Duofolio はユーザーごとの実行時フォルダ($XDG_RUNTIME_DIR/duofolio、
未設定のときは /tmp/duofolio-ユーザーID)にガード名
「MyUniqueAppMutex_Duofolio」を置き、起動中のウィンドウをタイトル
「Duofolio ※大きな画面や大量の画像、特にZIP圧縮ファイルを開くときはかなり時間がかかります。」
で探します。
1. 同じガード名を持ち、このタイトルのウィンドウを持たない別のアプリが動いていると、
   Duofolio は引数の有無に関わらず、何も表示せずに終了します。
2. 同じガード名とこのタイトルのウィンドウの両方を持つ別のアプリが動いていると、
   引数なしの起動ではそのアプリが前面に出て Duofolio は終了し、
   引数ありの起動ではそのアプリを閉じて Duofolio が代わりに起動します。
////////////////////////////////////////////////////////////////////
【変更履歴】
V1.0  初版。フォルダ内の画像の見開き表示。
V1.1  右開き・左開きの切り替えを追加。
V1.2  画像フィットと倍率変更を追加。
V1.5  ZIPファイルの画像表示に対応。
V2.0  サムネイル表示を追加。
V2.1  スライドショーを追加。
V2.2  ドラッグ＆ドロップで開けるように変更。
V2.5  1枚表示と、高さを揃えて並べる表示を追加。
V3.0  ウィンドウ位置と最後に開いたパスを保存し、次回起動時に開くように変更。
V3.1  保存・コピー・壁紙・関連付けで開くを追加。
V3.2  WebP・TIFF・ICO に対応。
V3.5  二重起動の防止を追加。
V3.6  サムネイルの読み込みを高速化。
V3.7  Linux (Debian 12、Qt 6) 版。デスクトップエントリによる関連付けに対応。
)GUIDE";

} // namespace

TForm3::TForm3(QWidget* parent)
    : QWidget(parent,
        Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName("Form3");
    setWindowTitle("About Duofolio");
    // The viewer ends with its main window, whether or not this window is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setStyleSheet(duofolio::styleSheet()
        + QStringLiteral("QLabel#lblExeVasion { font-size: 20px; font-weight: bold; }"
                         "QLabel#Label2 { font-family: Arial, \"IPAGothic\", sans-serif; font-size: 14px; }"
                         "QPlainTextEdit#Memo1 { font-size: 16px; background: #ffffff; border: none; }"));
    setFixedSize(700, 678);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedHeight(50);
    ImageViewer1 = new QLabel(Panel1);
    ImageViewer1->setObjectName("ImageViewer1");
    ImageViewer1->setGeometry(0, -2, 49, 50);
    ImageViewer1->setPixmap(programPicture(QSize(49, 50)));
    lblExeVasion = new QLabel(Panel1);
    lblExeVasion->setObjectName("lblExeVasion");
    lblExeVasion->setGeometry(57, 2, 248, 23);
    Label2 = new QLabel(QStringLiteral("Built with Qt 6 and zlib"), Panel1);
    Label2->setObjectName("Label2");
    // 153 wide, or wider when its font (Arial, or the fallback where Arial is missing) needs
    // more for the whole text; that font is known once the style sheet has reached the label.
    Label2->ensurePolished();
    Label2->setGeometry(57, 27, std::max(153, Label2->sizeHint().width()), 17);
    column->addWidget(Panel1);

    Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");
    auto* fill = new QVBoxLayout(Panel2);
    fill->setContentsMargins(0, 0, 0, 0);
    Memo1 = new QPlainTextEdit(Panel2);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setPlainText(userGuide());
    fill->addWidget(Memo1);
    column->addWidget(Panel2, 1);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate();
}

void TForm3::FormCreate()
{
    lblExeVasion->setText(QStringLiteral("Duofolio"));
    QTextCursor cursor(Memo1->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(QStringLiteral("Duofolio V3.7\n\n"));
    Memo1->moveCursor(QTextCursor::Start);
}

QString TForm3::userGuide()
{
    return QString::fromUtf8(kUserGuide).trimmed();
}

QPixmap TForm3::programPicture(QSize size)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    const qreal top = h * 0.22, bottom = h * 0.86, mid = w / 2;
    // Two pages of an open book, bent towards the spine; side -1 is the left page, +1 the right.
    auto page = [&](qreal side) {
        const qreal bend = mid * (1 + 0.45 * side), edge = mid + side * (mid - w * 0.06);
        QPainterPath path;
        path.moveTo(mid, top + 4);
        path.quadTo(bend, top - 3, edge, top + 2);
        path.lineTo(edge, bottom);
        path.quadTo(bend, bottom - 5, mid, bottom + 2);
        path.closeSubpath();
        return path;
    };
    const QPainterPath left = page(-1), right = page(+1);
    p.setPen(QPen(QColor("#2f4f8f"), 1.5));
    p.setBrush(QColor("#9ec1f2"));
    p.drawPath(left);
    p.setBrush(QColor("#f5b97a"));
    p.drawPath(right);
    p.drawLine(QPointF(mid, top + 4), QPointF(mid, bottom + 2));
    return picture;
}
