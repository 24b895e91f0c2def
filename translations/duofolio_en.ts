<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>AppEntry</name>
    <message>
        <source>Duofolio ※大きな画面や大量の画像、特にZIP圧縮ファイルを開くときはかなり時間がかかります。</source>
        <translation>Duofolio – opening large pictures, many images and especially ZIP archives can take a while</translation>
    </message>
</context>
<context>
    <name>ArchiveUnpacker</name>
    <message>
        <source>アーカイブを開けません: %1 (%2)</source>
        <translation>Cannot open the archive: %1 (%2)</translation>
    </message>
    <message>
        <source>通常のファイルではありません: %1</source>
        <translation>Not a regular file: %1</translation>
    </message>
    <message>
        <source>CPU 時間の上限を超えました</source>
        <translation>CPU time limit exceeded</translation>
    </message>
    <message>
        <source>終了コード %1</source>
        <translation>exit code %1</translation>
    </message>
    <message>
        <source>展開用のプログラムが見つかりません: %1</source>
        <translation>The unpacking helper is missing: %1</translation>
    </message>
    <message>
        <source>アーカイブを読む処理が応答しません: %1 (%2 秒)</source>
        <translation>The archive reader stopped responding: %1 (%2 seconds)</translation>
    </message>
    <message>
        <source>アーカイブを読む処理が異常終了しました: %1 (%2)</source>
        <translation>The archive reader ended abnormally: %1 (%2)</translation>
    </message>
    <message>
        <source>アーカイブを読む処理から不正な応答がありました: %1 (%2)</source>
        <translation>The archive reader sent an invalid reply: %1 (%2)</translation>
    </message>
    <message>
        <source>一時フォルダを作成できません: %1<byte value="xd"/>
%2</source>
        <translation>Cannot create the temporary folder: %1<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>アーカイブを展開しています: %1</source>
        <translation>The archive is already being unpacked: %1</translation>
    </message>
    <message>
        <source>アーカイブの展開を取り消しました: %1</source>
        <translation>Unpacking the archive was cancelled: %1</translation>
    </message>
    <message>
        <source>一時フォルダを開けません: %1<byte value="xd"/>
%2</source>
        <translation>Cannot open the temporary folder: %1<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>項目を展開できません: %1 (%2)<byte value="xd"/>
%3</source>
        <translation>Cannot unpack the entry: %1 (%2)<byte value="xd"/>
%3</translation>
    </message>
    <message>
        <source>不明なエラー</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>アーカイブを読み込めません: %1 (%2)<byte value="xd"/>
直前の項目: %3</source>
        <translation>Cannot read the archive: %1 (%2)<byte value="xd"/>
Last entry read: %3</translation>
    </message>
    <message>
        <source>暗号化されたアーカイブは開けません: %1 (%2)</source>
        <translation>Encrypted archives cannot be opened: %1 (%2)</translation>
    </message>
    <message>
        <source>暗号化された項目は開けません: %1<byte value="xd"/>
%2</source>
        <translation>Encrypted entries cannot be opened: %1<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>項目が大きすぎます: %1 (%2 バイト、上限 %3 バイト)<byte value="xd"/>
%4</source>
        <translation>The entry is too large: %1 (%2 bytes, limit %3 bytes)<byte value="xd"/>
%4</translation>
    </message>
    <message>
        <source>項目の圧縮率が画像としてありえません: %1 (アーカイブの %3 バイトから %2 バイト以上)<byte value="xd"/>
%4</source>
        <translation>The entry is compressed more than any picture can be: %1 (over %2 bytes from %3 bytes of the archive)<byte value="xd"/>
%4</translation>
    </message>
    <message>
        <source>一時フォルダのディスクの空きが足りません (必要な容量: %1 バイト、空き容量: %2 バイト、残しておく容量: %3 バイト)</source>
        <translation>Not enough free space on the disk of the temporary folder (needed: %1 bytes, free: %2 bytes, kept free: %3 bytes)</translation>
    </message>
    <message>
        <source>アーカイブを読む処理がメモリの上限を超えました: %1</source>
        <translation>The archive reader went over its memory limit: %1</translation>
    </message>
    <message>
        <source>展開する画像の合計が上限を超えます: %1 (%2 バイト、上限 %3 バイト)<byte value="xd"/>
%4</source>
        <translation>The pictures to unpack go over the total limit: %1 (%2 bytes, limit %3 bytes)<byte value="xd"/>
%4</translation>
    </message>
</context>
<context>
    <name>BookStore</name>
    <message>
        <source>不明なエラー</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>読んだ本の記録「%1」が壊れていたので、「%2」として残し、新しい記録を始めました。</source>
        <translation>The record of books read “%1” was damaged. It has been kept as “%2”, and a new record was started.</translation>
    </message>
    <message>
        <source>読んだ本の記録「%1」を使えません(%2)。今回読んだ本は、終了すると忘れられます。</source>
        <translation>The record of books read “%1” cannot be used (%2). The books read in this session will be forgotten when Duofolio closes.</translation>
    </message>
    <message>
        <source>新しい版のDuofolioの記録です</source>
        <translation>it was written by a newer version of Duofolio</translation>
    </message>
    <message>
        <source>壊れた記録を別の名前にできません: %1</source>
        <translation>the damaged record cannot be renamed: %1</translation>
    </message>
    <message>
        <source>読んだ本の記録「%1」に書き込めません(%2)。表示はこのまま続けます。書き込めるまで、読んだ位置はこの回のあいだだけ覚えています。</source>
        <translation>Cannot write to the record of books read “%1” (%2). Reading goes on; until the record can be written, reading positions are remembered for this session only.</translation>
    </message>
</context>
<context>
    <name>DialogService</name>
    <message>
        <source>エラー</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>確認</source>
        <translation>Confirmation</translation>
    </message>
</context>
<context>
    <name>DiskSpaceGuard</name>
    <message>
        <source>一時フォルダのディスクの空きが足りません (必要な容量: %1 バイト、空き容量: %2 バイト、残しておく容量: %3 バイト)</source>
        <translation>Not enough free space on the disk of the temporary folder (needed: %1 bytes, free: %2 bytes, kept free: %3 bytes)</translation>
    </message>
    <message>
        <source>ZIP の項目を書き出せません: %1<byte value="xd"/>
%2<byte value="xd"/>
%3</source>
        <translation>Cannot write out the ZIP entry: %1<byte value="xd"/>
%2<byte value="xd"/>
%3</translation>
    </message>
</context>
<context>
    <name>EntryExtractor</name>
    <message>
        <source>ZIP の項目を書き出せません: %1<byte value="xd"/>
%2<byte value="xd"/>
%3</source>
        <translation>Cannot write out the ZIP entry: %1<byte value="xd"/>
%2<byte value="xd"/>
%3</translation>
    </message>
    <message>
        <source>ZIP の項目名がファイル名として正しくありません: %1</source>
        <translation>The name of the ZIP entry is not a valid file name: %1</translation>
    </message>
</context>
<context>
    <name>ErrorGuard</name>
    <message>
        <source>不明なエラーが発生しました。</source>
        <translation>An unknown error occurred.</translation>
    </message>
</context>
<context>
    <name>FolderWalker</name>
    <message>
        <source>フォルダが指定されていません</source>
        <translation>No folder was given</translation>
    </message>
    <message>
        <source>フォルダ名が正しくありません: %1</source>
        <translation>Invalid folder name: %1</translation>
    </message>
    <message>
        <source>フォルダが見つかりません: %1</source>
        <translation>Folder not found: %1</translation>
    </message>
    <message>
        <source>フォルダを読み込めません: %1</source>
        <translation>Cannot read the folder: %1</translation>
    </message>
</context>
<context>
    <name>HelperProcess</name>
    <message>
        <source>パイプを作成できません: %1</source>
        <translation>Cannot create a pipe: %1</translation>
    </message>
    <message>
        <source>プロセスを起動できません: %1</source>
        <translation>Cannot start the process: %1</translation>
    </message>
</context>
<context>
    <name>IniFile</name>
    <message>
        <source>「%1」の値に改行が含まれています</source>
        <translation>The value of “%1” contains a line break</translation>
    </message>
    <message>
        <source>設定ファイル「%1」に書き込めませんでした。<byte value="xd"/>
%2</source>
        <translation>Could not write the settings file “%1”.<byte value="xd"/>
%2</translation>
    </message>
</context>
<context>
    <name>KeptSource</name>
    <message>
        <source>展開した画像がありません: %1</source>
        <translation>The unpacked picture is missing: %1</translation>
    </message>
    <message>
        <source>ファイルを開けません: %1<byte value="xd"/>
%2</source>
        <translation>Cannot open the file: %1<byte value="xd"/>
%2</translation>
    </message>
</context>
<context>
    <name>PictureDecoder</name>
    <message>
        <source>%1 データが途中で切れています</source>
        <translation>The %1 data is cut short</translation>
    </message>
    <message>
        <source>%1 データが壊れています (%2)</source>
        <translation>The %1 data is damaged (%2)</translation>
    </message>
    <message>
        <source>メモリが足りません</source>
        <translation>Not enough memory</translation>
    </message>
    <message>
        <source>ファイルが空です</source>
        <translation>The file is empty</translation>
    </message>
    <message>
        <source>画像を読み込めません: %1<byte value="xd"/>
%2</source>
        <translation>Cannot load the picture: %1<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>画像が大きすぎます (%1 x %2 ピクセル)</source>
        <translation>The picture is too large (%1 x %2 pixels)</translation>
    </message>
</context>
<context>
    <name>PictureFile</name>
    <message>
        <source>この拡張子では画像を保存できません: &quot;%1&quot;<byte value="xd"/>
%2</source>
        <translation>Pictures cannot be saved with the extension &quot;%1&quot;<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>画像を保存できません: %1<byte value="xd"/>
%2</source>
        <translation>Cannot save the picture: %1<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>フォルダを作成できません: %1<byte value="xd"/>
%2</source>
        <translation>Cannot create the folder: %1<byte value="xd"/>
%2</translation>
    </message>
</context>
<context>
    <name>SlideInterval</name>
    <message numerus="yes">
        <source>%n秒間隔</source>
        <translation>
            <numerusform>Every %n second</numerusform>
            <numerusform>Every %n seconds</numerusform>
        </translation>
    </message>
    <message>
        <source>%1秒間隔</source>
        <translation>Every %1 seconds</translation>
    </message>
</context>
<context>
    <name>SpreadComposer</name>
    <message>
        <source>見開き画像が大きすぎます: %1 x %2 ピクセル</source>
        <translation>The spread is too large: %1 x %2 pixels</translation>
    </message>
    <message>
        <source>見開き画像を作るメモリが足りません: %1 x %2 ピクセル</source>
        <translation>Not enough memory to compose the spread: %1 x %2 pixels</translation>
    </message>
</context>
<context>
    <name>StartupRules</name>
    <message>
        <source>%1<byte value="xd"/>
を開こうとしていますが、画像ファイルではないので<byte value="xd"/>
何も開かずにDuofolioを起動します</source>
        <translation>%1<byte value="xd"/>
is not an image file, so<byte value="xd"/>
Duofolio starts without opening anything.</translation>
    </message>
    <message>
        <source>フォルダ「%1」<byte value="xd"/>
が見当たりません。フォルダが削除されたか、名前変更されたみたいです<byte value="xd"/>
よってDuofolio.exeを単独で起動します。</source>
        <translation>The folder “%1”<byte value="xd"/>
cannot be found. It seems to have been deleted or renamed,<byte value="xd"/>
so Duofolio starts without opening anything.</translation>
    </message>
    <message>
        <source>画像ファイル「%1」<byte value="xd"/>
が見当たりません。フォルダが削除されたか、名前変更されたみたいです<byte value="xd"/>
よってDuofolio.exeを単独で起動します。</source>
        <translation>The image file “%1”<byte value="xd"/>
cannot be found. Its folder seems to have been deleted or renamed,<byte value="xd"/>
so Duofolio starts without opening anything.</translation>
    </message>
</context>
<context>
    <name>StatusText</name>
    <message>
        <source>倍率=</source>
        <translation>Zoom=</translation>
    </message>
    <message numerus="yes">
        <source>%n枚目</source>
        <translation>
            <numerusform>Page %n</numerusform>
            <numerusform>Page %n</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>このフォルダの最後の本です。</source>
        <translation>This is the last book in this folder.</translation>
    </message>
    <message>
        <source>このフォルダの最初の本です。</source>
        <translation>This is the first book in this folder.</translation>
    </message>
    <message>
        <source>%1  %2 / %3</source>
        <translation>%1  %2 / %3</translation>
    </message>
    <message>
        <source>履歴を消去</source>
        <translation>Clear History</translation>
    </message>
    <message>
        <source>最近開いた本の履歴と、読んだ位置の記録をすべて消去します。よろしいですか?</source>
        <translation>This clears the list of recent books and every remembered reading position. Go ahead?</translation>
    </message>
    <message>
        <source>画像をクリップボードへコピーしました</source>
        <translation>The picture has been copied to the clipboard.</translation>
    </message>
    <message>
        <source>この画像を壁紙にセットしますが，いいですか？</source>
        <translation>Set this picture as the desktop wallpaper?</translation>
    </message>
    <message>
        <source>フォルダを選択</source>
        <translation>Choose a Folder</translation>
    </message>
    <message>
        <source>言語 / Language</source>
        <translation>言語 / Language</translation>
    </message>
    <message>
        <source>デスクトップに合わせる</source>
        <translation>As the Desktop</translation>
    </message>
    <message>
        <source>日本語</source>
        <comment>the language&apos;s own name</comment>
        <translation>日本語</translation>
    </message>
    <message>
        <source>English</source>
        <comment>the language&apos;s own name</comment>
        <translation>English</translation>
    </message>
    <message>
        <source>画像ファイルを開く(右クリック:フォルダを開く)</source>
        <translation>Open an image file (right click: open a folder)</translation>
    </message>
    <message>
        <source>2ページ前、右クリック:1ページ前、中クリック:最初の画像</source>
        <translation>Two pages back; right click: one page back; middle click: first image</translation>
    </message>
    <message>
        <source>2ページ次、右クリック:1ページ次、中クリック:最後の画像</source>
        <translation>Two pages on; right click: one page on; middle click: last image</translation>
    </message>
    <message>
        <source>画像を名前を付けて保存</source>
        <translation>Save Picture As...</translation>
    </message>
    <message>
        <source>画像をクリップボードへコピー</source>
        <translation>Copy Picture to Clipboard</translation>
    </message>
    <message>
        <source>画面を関連付けで開く</source>
        <translation>Open Picture in Default Application</translation>
    </message>
    <message>
        <source>画像を壁紙にする</source>
        <translation>Set Picture as Wallpaper</translation>
    </message>
    <message>
        <source>画像フィット(F:フィット、N:ノンフィット)</source>
        <translation>Fit picture (F: fit, N: no fit)</translation>
    </message>
    <message>
        <source>表示倍率変更(つまみ以外を中ボタンクリック:等倍表示)</source>
        <translation>Zoom (middle click beside the handle: actual size)</translation>
    </message>
    <message>
        <source>スライド On/Off</source>
        <translation>Slideshow on/off</translation>
    </message>
    <message>
        <source>スライド時間間隔</source>
        <translation>Slide interval</translation>
    </message>
    <message>
        <source>ホイール:2ページ、Alt+ホイール:1ページ変更、Ctrl+ホイール:拡大縮小</source>
        <translation>Wheel: two pages, Alt+wheel: one page, Ctrl+wheel: zoom</translation>
    </message>
    <message numerus="yes">
        <source>%n個前の画像サムネイル表示</source>
        <translation>
            <numerusform>Thumbnail of the image before</numerusform>
            <numerusform>Thumbnails of the %n images before</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n個次の画像サムネイル表示</source>
        <translation>
            <numerusform>Thumbnail of the image after</numerusform>
            <numerusform>Thumbnails of the %n images after</numerusform>
        </translation>
    </message>
    <message>
        <source>ホイール:2ページ、Alt+ホイール:1ページ変更</source>
        <translation>Wheel: two pages, Alt+wheel: one page</translation>
    </message>
    <message>
        <source>フォルダ名</source>
        <translation>Folder name</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>画像フィットのOn/Off</source>
        <translation>Fit Picture On/Off</translation>
    </message>
    <message>
        <source>W:そのまま並べる / H:高さを揃える</source>
        <translation>W: pages at their own sizes / H: pages of one height</translation>
    </message>
    <message>
        <source>サムネイル表示/非表示</source>
        <translation>Show/hide thumbnails</translation>
    </message>
    <message>
        <source>画像リスト表示On/Off</source>
        <translation>Image List On/Off</translation>
    </message>
    <message>
        <source>R:右開き(右綴じ) / L:左開き(左綴じ)切り替え / T:1枚表示</source>
        <translation>R: right to left (bound on the right) / L: left to right (bound on the left) / T: single page</translation>
    </message>
    <message>
        <source>ファイルを開く</source>
        <translation>Open a file</translation>
    </message>
    <message>
        <source>フォルダを開く</source>
        <translation>Open Folder...</translation>
    </message>
    <message>
        <source>選択ファイルを関連付けで開く</source>
        <translation>Open Selected File in Default Application</translation>
    </message>
    <message>
        <source>アーカイブ内を番号順に並べる</source>
        <translation>Sort Archive by Page Number</translation>
    </message>
    <message>
        <source>前ページ</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>最初の画像へ</source>
        <translation>First Image</translation>
    </message>
    <message>
        <source>2ページ前へ</source>
        <translation>Two Pages Back</translation>
    </message>
    <message>
        <source>1ページ前へ</source>
        <translation>One Page Back</translation>
    </message>
    <message>
        <source>次ページ</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>1ページ次へ</source>
        <translation>One Page On</translation>
    </message>
    <message>
        <source>2ページ次へ</source>
        <translation>Two Pages On</translation>
    </message>
    <message>
        <source>最後の画像へ</source>
        <translation>Last Image</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>画像ファイルを開く</source>
        <translation>Image File...</translation>
    </message>
    <message>
        <source>最近開いた本</source>
        <translation>Recent Books</translation>
    </message>
    <message>
        <source>画像関連</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>右開き(右綴じ) / 左開き(左綴じ) / 1枚表示 切り替え</source>
        <translation>Right to Left / Left to Right / Single Page</translation>
    </message>
    <message>
        <source>そのまま並べる / 高さを揃える</source>
        <translation>Own Sizes / One Height</translation>
    </message>
    <message>
        <source>表紙を単独で表示</source>
        <translation>Cover Alone</translation>
    </message>
    <message>
        <source>横長のページを単独で表示</source>
        <translation>Wide Pages Alone</translation>
    </message>
    <message>
        <source>幅に合わせる</source>
        <translation>Fit to Width</translation>
    </message>
    <message>
        <source>スライドOn/Off</source>
        <translation>Slideshow On/Off</translation>
    </message>
    <message>
        <source>続きから読む</source>
        <translation>Resume Where Left Off</translation>
    </message>
    <message>
        <source>最後のページで次の本へ</source>
        <translation>Next Book After the Last Page</translation>
    </message>
    <message>
        <source>サムネイル表示On/Off</source>
        <translation>Thumbnails On/Off</translation>
    </message>
    <message>
        <source>画像を開く</source>
        <translation>Open Image</translation>
    </message>
    <message>
        <source>無題</source>
        <translation>untitled</translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>Duofolio  処理中...</source>
        <translation>Duofolio  Working...</translation>
    </message>
    <message>
        <source>しばらくお待ち下さい</source>
        <translation>Please wait a moment</translation>
    </message>
</context>
<context>
    <name>TForm3</name>
    <message>
        <source>About Duofolio</source>
        <translation>About Duofolio</translation>
    </message>
    <message>
        <source>Built with Qt 6 and zlib</source>
        <translation>Built with Qt 6 and zlib</translation>
    </message>
</context>
<context>
    <name>TempCopy</name>
    <message>
        <source>一時フォルダを作成できません: %1<byte value="xd"/>
%2</source>
        <translation>Cannot create the temporary folder: %1<byte value="xd"/>
%2</translation>
    </message>
</context>
<context>
    <name>UnpackSandbox</name>
    <message>
        <source>アーカイブは別のプロセスで開きます: bubblewrap の中で、ネットワークなし、読み取り専用の /usr のみのファイルシステム、資源の上限つき</source>
        <translation>Archives are opened in a separate process: inside bubblewrap, without network, on a read-only file system of /usr alone, under resource limits</translation>
    </message>
    <message>
        <source>アーカイブは別のプロセスで開きます: ネットワークなし、資源の上限つき (bubblewrap がないため、ファイルシステムは限定していません)</source>
        <translation>Archives are opened in a separate process: without network, under resource limits (the file system is not narrowed, as bubblewrap is missing)</translation>
    </message>
    <message>
        <source>アーカイブは別のプロセスで開きます: 資源の上限のみ (bubblewrap も名前空間も使えないため、ネットワークとファイルシステムは限定していません)</source>
        <translation>Archives are opened in a separate process: under resource limits only (network and file system are not narrowed, as neither bubblewrap nor namespaces can be used)</translation>
    </message>
</context>
<context>
    <name>UnpackedSource</name>
    <message>
        <source>不明なエラーが発生しました。</source>
        <translation>An unknown error occurred.</translation>
    </message>
    <message>
        <source>展開中 %1/%2</source>
        <translation>Unpacking %1/%2</translation>
    </message>
</context>
<context>
    <name>ViewerState</name>
    <message>
        <source>ALL</source>
        <translation>All files</translation>
    </message>
</context>
<context>
    <name>ZipCatalogue</name>
    <message>
        <source>画像がありません: %1</source>
        <translation>No images in: %1</translation>
    </message>
</context>
<context>
    <name>ZipCheck</name>
    <message>
        <source>ZIP の項目を展開できません: %1</source>
        <translation>Cannot extract the ZIP entry: %1</translation>
    </message>
    <message>
        <source>ZIP の項目を書き出せません: %1</source>
        <translation>Cannot write out the ZIP entry: %1</translation>
    </message>
</context>
<context>
    <name>ZipHandOff</name>
    <message>
        <source>ファイルを作成できません: %1<byte value="xd"/>
%2</source>
        <translation>Cannot create the file: %1<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>ZIP の項目を読み込めません<byte value="xd"/>
%1</source>
        <translation>Cannot read the ZIP entry<byte value="xd"/>
%1</translation>
    </message>
    <message>
        <source>書き込めません: %1<byte value="xd"/>
%2</source>
        <translation>Cannot write: %1<byte value="xd"/>
%2</translation>
    </message>
</context>
<context>
    <name>ZipReader</name>
    <message>
        <source>圧縮データが壊れています (%1)</source>
        <translation>The compressed data is damaged (%1)</translation>
    </message>
    <message>
        <source>セントラルディレクトリが壊れています</source>
        <translation>The central directory is damaged</translation>
    </message>
    <message>
        <source>Zip64 の拡張フィールドが壊れています: %1</source>
        <translation>The Zip64 extra field is damaged: %1</translation>
    </message>
    <message>
        <source>ZIP ファイルではありません</source>
        <translation>Not a ZIP file</translation>
    </message>
    <message>
        <source>Zip64 の終端レコードが壊れています</source>
        <translation>The Zip64 end record is damaged</translation>
    </message>
    <message>
        <source>ローカルヘッダの位置が壊れています: %1</source>
        <translation>The place of the local header is damaged: %1</translation>
    </message>
    <message>
        <source>ZIP の項目を展開できません: %1<byte value="xd"/>
%2</source>
        <translation>Cannot extract the ZIP entry: %1<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>暗号化されています</source>
        <translation>It is encrypted</translation>
    </message>
    <message>
        <source>対応していない圧縮方式です (%1)</source>
        <translation>Unsupported compression method (%1)</translation>
    </message>
    <message>
        <source>ローカルヘッダがありません</source>
        <translation>The local header is missing</translation>
    </message>
    <message>
        <source>ローカルヘッダが壊れています</source>
        <translation>The local header is damaged</translation>
    </message>
    <message>
        <source>データが途中で切れています</source>
        <translation>The data is cut short</translation>
    </message>
    <message>
        <source>データが次の項目かセントラルディレクトリと重なっています</source>
        <translation>The data overlaps the next entry or the central directory</translation>
    </message>
    <message>
        <source>展開の準備ができません</source>
        <translation>Cannot get ready to decompress</translation>
    </message>
    <message>
        <source>圧縮データが途中で切れています</source>
        <translation>The compressed data is cut short</translation>
    </message>
    <message>
        <source>サイズが一致しません</source>
        <translation>The size does not match</translation>
    </message>
    <message>
        <source>CRC が一致しません</source>
        <translation>The CRC does not match</translation>
    </message>
    <message>
        <source>ZIP ファイルを開けません: %1</source>
        <translation>Cannot open the ZIP file: %1</translation>
    </message>
    <message>
        <source>ZIP ファイルを開けません: %1<byte value="xd"/>
%2</source>
        <translation>Cannot open the ZIP file: %1<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>ZIP ファイルを読み込めません: %1<byte value="xd"/>
%2</source>
        <translation>Cannot read the ZIP file: %1<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>ファイルが途中で切れています</source>
        <translation>The file is cut short</translation>
    </message>
    <message>
        <source>項目が多すぎます</source>
        <translation>Too many entries</translation>
    </message>
    <message>
        <source>項目のデータがセントラルディレクトリと重なっています: %1</source>
        <translation>The data of an entry overlaps the central directory: %1</translation>
    </message>
    <message>
        <source>項目のデータが別の項目と重なっています: %1 と %2</source>
        <translation>The data of two entries overlap: %1 and %2</translation>
    </message>
    <message>
        <source>ZIP の中に項目がありません: %1</source>
        <translation>No such entry in the ZIP file: %1</translation>
    </message>
</context>
<context>
    <name>ZipSource</name>
    <message>
        <source>ZIP ファイルを開けません: %1</source>
        <translation>Cannot open the ZIP file: %1</translation>
    </message>
    <message>
        <source>確認中 %1/%2</source>
        <translation>Checking %1/%2</translation>
    </message>
</context>
</TS>
