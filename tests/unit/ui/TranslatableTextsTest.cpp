// SPDX-License-Identifier: MIT
// Every Japanese text in the sources reaches the translation: each string literal in src/ that
// holds Japanese (adjacent literals joined, as the compiler joins them) is a source text of
// translations/duofolio_en.ts, and every text there has its English. lupdate reports the texts
// it finds; this finds those it cannot see (a text never passed to tr(), a call lupdate does
// not read), which would stay Japanese in English.
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

QString sourceDir()
{
    return qEnvironmentVariable("DUOFOLIO_SOURCE_DIR");
}

bool holdsJapanese(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x3000)
            return true;
    return false;
}

// The names of files the viewer writes, which stay as they are in every language.
const QStringList kFileNames = { QStringLiteral("関連付け用画像ファイル.bmp"),
    QStringLiteral("壁紙用画像ファイル.bmp"), QStringLiteral("/ZIP関連付け用画像ファイル") };

struct Literal {
    QString text;
    int line;
};

// The string literals of C++ source text, comments and character literals skipped, adjacent
// literals joined, the common escapes read.
std::vector<Literal> literalsOf(const QString& code)
{
    std::vector<Literal> found;
    bool joining = false; // only blanks since the last literal ended
    int line = 1;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'\n')
            ++line;
        if (c == u'/' && i + 1 < code.size() && code[i + 1] == u'/') {
            while (i < code.size() && code[i] != u'\n')
                ++i;
            ++line;
            continue;
        }
        if (c == u'/' && i + 1 < code.size() && code[i + 1] == u'*') {
            for (i += 2; i + 1 < code.size() && !(code[i] == u'*' && code[i + 1] == u'/'); ++i)
                line += code[i] == u'\n';
            ++i;
            continue;
        }
        if (c == u'\'') {
            for (++i; i < code.size() && code[i] != u'\''; ++i)
                i += code[i] == u'\\';
            joining = false;
            continue;
        }
        if (c != u'"') {
            if (!c.isSpace())
                joining = false;
            continue;
        }
        QString text;
        if (i > 0 && code[i - 1] == u'R' && i + 1 < code.size() && code[i + 1] == u'(') {
            // R"(...)": no escapes, up to )"
            const qsizetype close = code.indexOf(QStringLiteral(")\""), i + 2);
            text = code.mid(i + 2, close - i - 2);
            line += int(text.count(u'\n'));
            i = close + 1;
        } else {
            for (++i; i < code.size() && code[i] != u'"'; ++i) {
                if (code[i] != u'\\') {
                    text += code[i];
                    continue;
                }
                const QChar e = code[++i];
                text += e == u'n' ? QChar(u'\n') : e == u'r' ? QChar(u'\r') : e == u't' ? QChar(u'\t') : e;
            }
        }
        if (joining)
            found.back().text += text;
        else
            found.push_back({ text, line });
        joining = true;
    }
    return found;
}

// The source texts of a Qt Linguist file, and those without a finished translation.
struct Translation {
    QSet<QString> sources;
    QStringList unfinished;
};

Translation read(const QString& path)
{
    Translation t;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    QString source;
    bool inSource = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"source") {
            inSource = true;
            source.clear();
        } else if (xml.isEndElement() && xml.name() == u"source") {
            inSource = false;
            t.sources.insert(source);
        } else if (inSource && xml.isCharacters()) {
            source += xml.text();
        } else if (inSource && xml.isStartElement() && xml.name() == u"byte") {
            source += QChar(xml.attributes().value(QLatin1String("value")).mid(1).toUInt(nullptr, 16));
        } else if (xml.isStartElement() && xml.name() == u"translation"
            && xml.attributes().value(QLatin1String("type")) == u"unfinished") {
            t.unfinished << source;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return t;
}

TEST(TranslatableTexts, EveryJapaneseTextOfTheSourcesHasItsEnglish)
{
    const Translation english = read(sourceDir() + QStringLiteral("/translations/duofolio_en.ts"));
    EXPECT_GT(english.sources.size(), 150);
    EXPECT_EQ(english.unfinished, QStringList());

    int texts = 0;
    QDirIterator files(sourceDir() + QStringLiteral("/src"),
        { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        for (const Literal& literal : literalsOf(QString::fromUtf8(file.readAll()))) {
            if (!holdsJapanese(literal.text) || kFileNames.contains(literal.text))
                continue;
            ++texts;
            EXPECT_TRUE(english.sources.contains(literal.text))
                << path.mid(sourceDir().size() + 1).toStdString() << ":" << literal.line << " \""
                << literal.text.toStdString() << "\" is not in translations/duofolio_en.ts";
        }
    }
    EXPECT_GT(texts, 150);
}

TEST(TranslatableTexts, TheScannerJoinsLiteralsAndSkipsComments)
{
    const std::vector<Literal> found = literalsOf(QStringLiteral(
        "// \"コメント\"\nf(\"一\" \"二\\r\\n\");\n/* \"注\" */ g('\"', \"三\");\nh(\"四\", \"五\");"));
    QStringList texts;
    for (const Literal& l : found)
        texts << l.text;
    EXPECT_EQ(texts, QStringList({ "一二\r\n", "三", "四", "五" }));
}

} // namespace
