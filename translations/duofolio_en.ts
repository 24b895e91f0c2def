<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>AppEntry</name>
    <message>
        <source>Duofolio ※大きな画面や大量の画像、特にZIP圧縮ファイルを開くときはかなり時間がかかります。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ArchiveUnpacker</name>
    <message>
        <source>アーカイブを開けません: %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通常のファイルではありません: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CPU 時間の上限を超えました</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>終了コード %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>展開用のプログラムが見つかりません: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>アーカイブを読む処理が応答しません: %1 (%2 秒)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>アーカイブを読む処理が異常終了しました: %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>アーカイブを読む処理から不正な応答がありました: %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>一時フォルダを作成できません: %1<byte value="xd"/>
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>アーカイブを展開しています: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>アーカイブの展開を取り消しました: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>一時フォルダを開けません: %1<byte value="xd"/>
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>項目を展開できません: %1 (%2)<byte value="xd"/>
%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不明なエラー</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>アーカイブを読み込めません: %1 (%2)<byte value="xd"/>
直前の項目: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暗号化されたアーカイブは開けません: %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暗号化された項目は開けません: %1<byte value="xd"/>
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>項目が大きすぎます: %1 (%2 バイト、上限 %3 バイト)<byte value="xd"/>
%4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>項目の圧縮率が画像としてありえません: %1 (アーカイブの %3 バイトから %2 バイト以上)<byte value="xd"/>
%4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>一時フォルダのディスクの空きが足りません (必要な容量: %1 バイト、空き容量: %2 バイト、残しておく容量: %3 バイト)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>アーカイブを読む処理がメモリの上限を超えました: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>展開する画像の合計が上限を超えます: %1 (%2 バイト、上限 %3 バイト)<byte value="xd"/>
%4</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BookStore</name>
    <message>
        <source>不明なエラー</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>読んだ本の記録「%1」が壊れていたので、「%2」として残し、新しい記録を始めました。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>読んだ本の記録「%1」を使えません(%2)。今回読んだ本は、終了すると忘れられます。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新しい版のDuofolioの記録です</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>壊れた記録を別の名前にできません: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>読んだ本の記録「%1」に書き込めません(%2)。表示はこのまま続けます。書き込めるまで、読んだ位置はこの回のあいだだけ覚えています。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogService</name>
    <message>
        <source>エラー</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>確認</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DiskSpaceGuard</name>
    <message>
        <source>一時フォルダのディスクの空きが足りません (必要な容量: %1 バイト、空き容量: %2 バイト、残しておく容量: %3 バイト)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZIP の項目を書き出せません: %1<byte value="xd"/>
%2<byte value="xd"/>
%3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EntryExtractor</name>
    <message>
        <source>ZIP の項目を書き出せません: %1<byte value="xd"/>
%2<byte value="xd"/>
%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZIP の項目名がファイル名として正しくありません: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ErrorGuard</name>
    <message>
        <source>不明なエラーが発生しました。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FolderWalker</name>
    <message>
        <source>フォルダが指定されていません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>フォルダ名が正しくありません: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>フォルダが見つかりません: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>フォルダを読み込めません: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HelperProcess</name>
    <message>
        <source>パイプを作成できません: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>プロセスを起動できません: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IniFile</name>
    <message>
        <source>「%1」の値に改行が含まれています</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定ファイル「%1」に書き込めませんでした。<byte value="xd"/>
%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KeptSource</name>
    <message>
        <source>展開した画像がありません: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルを開けません: %1<byte value="xd"/>
%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PictureDecoder</name>
    <message>
        <source>%1 データが途中で切れています</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 データが壊れています (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>メモリが足りません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルが空です</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像を読み込めません: %1<byte value="xd"/>
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像が大きすぎます (%1 x %2 ピクセル)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PictureFile</name>
    <message>
        <source>この拡張子では画像を保存できません: &quot;%1&quot;<byte value="xd"/>
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像を保存できません: %1<byte value="xd"/>
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>フォルダを作成できません: %1<byte value="xd"/>
%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SlideInterval</name>
    <message numerus="yes">
        <source>%n秒間隔</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>%1秒間隔</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpreadComposer</name>
    <message>
        <source>見開き画像が大きすぎます: %1 x %2 ピクセル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>見開き画像を作るメモリが足りません: %1 x %2 ピクセル</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StartupRules</name>
    <message>
        <source>%1<byte value="xd"/>
を開こうとしていますが、画像ファイルではないので<byte value="xd"/>
何も開かずにDuofolioを起動します</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>フォルダ「%1」<byte value="xd"/>
が見当たりません。フォルダが削除されたか、名前変更されたみたいです<byte value="xd"/>
よってDuofolio.exeを単独で起動します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイル「%1」<byte value="xd"/>
が見当たりません。フォルダが削除されたか、名前変更されたみたいです<byte value="xd"/>
よってDuofolio.exeを単独で起動します。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusText</name>
    <message>
        <source>倍率=</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>このフォルダの最後の本です。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>このフォルダの最初の本です。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1  %2 / %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>履歴を消去</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最近開いた本の履歴と、読んだ位置の記録をすべて消去します。よろしいですか?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像をクリップボードへコピーしました</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>この画像を壁紙にセットしますが，いいですか？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>フォルダを選択</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>言語 / Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>デスクトップに合わせる</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日本語</source>
        <comment>the language&apos;s own name</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>English</source>
        <comment>the language&apos;s own name</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイルを開く(右クリック:フォルダを開く)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2ページ前、右クリック:1ページ前、中クリック:最初の画像</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2ページ次、右クリック:1ページ次、中クリック:最後の画像</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像を名前を付けて保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像をクリップボードへコピー</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画面を関連付けで開く</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像を壁紙にする</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像フィット(F:フィット、N:ノンフィット)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>表示倍率変更(つまみ以外を中ボタンクリック:等倍表示)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スライド On/Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スライド時間間隔</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ホイール:2ページ、Alt+ホイール:1ページ変更、Ctrl+ホイール:拡大縮小</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n個前の画像サムネイル表示</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n個次の画像サムネイル表示</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>ホイール:2ページ、Alt+ホイール:1ページ変更</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>フォルダ名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像フィットのOn/Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>W:そのまま並べる / H:高さを揃える</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>サムネイル表示/非表示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像リスト表示On/Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>R:右開き(右綴じ) / L:左開き(左綴じ)切り替え / T:1枚表示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルを開く</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>フォルダを開く</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>選択ファイルを関連付けで開く</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>アーカイブ内を番号順に並べる</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>前ページ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最初の画像へ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2ページ前へ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1ページ前へ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>次ページ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1ページ次へ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2ページ次へ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最後の画像へ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>開く</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイルを開く</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最近開いた本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像関連</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右開き(右綴じ) / 左開き(左綴じ) / 1枚表示 切り替え</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>そのまま並べる / 高さを揃える</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>表紙を単独で表示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>横長のページを単独で表示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>幅に合わせる</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スライドOn/Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>続きから読む</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最後のページで次の本へ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>サムネイル表示On/Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像を開く</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>無題</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>Duofolio  処理中...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>しばらくお待ち下さい</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TForm3</name>
    <message>
        <source>About Duofolio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Built with Qt 6 and zlib</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TempCopy</name>
    <message>
        <source>一時フォルダを作成できません: %1<byte value="xd"/>
%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UnpackSandbox</name>
    <message>
        <source>アーカイブは別のプロセスで開きます: bubblewrap の中で、ネットワークなし、読み取り専用の /usr のみのファイルシステム、資源の上限つき</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>アーカイブは別のプロセスで開きます: ネットワークなし、資源の上限つき (bubblewrap がないため、ファイルシステムは限定していません)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>アーカイブは別のプロセスで開きます: 資源の上限のみ (bubblewrap も名前空間も使えないため、ネットワークとファイルシステムは限定していません)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UnpackedSource</name>
    <message>
        <source>不明なエラーが発生しました。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>展開中 %1/%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewerState</name>
    <message>
        <source>ALL</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZipCatalogue</name>
    <message>
        <source>画像がありません: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZipCheck</name>
    <message>
        <source>ZIP の項目を展開できません: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZIP の項目を書き出せません: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZipHandOff</name>
    <message>
        <source>ファイルを作成できません: %1<byte value="xd"/>
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZIP の項目を読み込めません<byte value="xd"/>
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>書き込めません: %1<byte value="xd"/>
%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZipReader</name>
    <message>
        <source>圧縮データが壊れています (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>セントラルディレクトリが壊れています</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zip64 の拡張フィールドが壊れています: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZIP ファイルではありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zip64 の終端レコードが壊れています</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ローカルヘッダの位置が壊れています: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZIP の項目を展開できません: %1<byte value="xd"/>
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暗号化されています</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>対応していない圧縮方式です (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ローカルヘッダがありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ローカルヘッダが壊れています</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>データが途中で切れています</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>データが次の項目かセントラルディレクトリと重なっています</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>展開の準備ができません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>圧縮データが途中で切れています</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>サイズが一致しません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CRC が一致しません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZIP ファイルを開けません: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZIP ファイルを開けません: %1<byte value="xd"/>
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZIP ファイルを読み込めません: %1<byte value="xd"/>
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルが途中で切れています</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>項目が多すぎます</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>項目のデータがセントラルディレクトリと重なっています: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>項目のデータが別の項目と重なっています: %1 と %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZIP の中に項目がありません: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZipSource</name>
    <message>
        <source>ZIP ファイルを開けません: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>確認中 %1/%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
