// SPDX-License-Identifier: MIT
// The viewer in the reader's language: what the main window, its popup menus, the About window,
// a start-up box and Qt's own buttons say under the desktop's language and the settings file's
// choice, and the language switched at run time through the popup menu.
#include "../setup/SetupFixture.h"
#include "display/window/ImageViewer.h"
#include "platform/Services.h"
#include "ui/TForm1.h"
#include "ui/TForm3.h"
#include "ui/Translations.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {

using duofolio::Language;
using duofolio::Translations;
using duofolio::test::FakeDialogs;
using duofolio::test::makeForm;
using duofolio::test::SetupWorld;

// The locale variables for the life of the object; their values before come back after it.
class LocaleVariables {
public:
    LocaleVariables(const char* language, const char* lcAll, const char* lang)
    {
        set("LANGUAGE", language);
        set("LC_ALL", lcAll);
        set("LC_MESSAGES", "");
        set("LANG", lang);
    }
    ~LocaleVariables()
    {
        for (const auto& [name, value] : mBefore)
            value ? qputenv(name, *value) : qunsetenv(name);
    }
    LocaleVariables(const LocaleVariables&) = delete;
    LocaleVariables& operator=(const LocaleVariables&) = delete;

private:
    void set(const char* name, const char* value)
    {
        mBefore[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        qputenv(name, value);
    }
    std::map<const char*, std::optional<QByteArray>> mBefore;
};

// What a reader sees, in one language.
struct Seen {
    const char* title; // the main window's
    const char* openHint; // btnOpen's tooltip
    const char* slideLabel; // lblSlide before the slider moves
    const char* caption; // lblCaption with no book open
    const char* zoom; // lblBairitu at scale 1
    const char* saveItem; // the picture menu's "save"
    const char* backMenu; // the picture menu's sub-menu of turns back
    const char* guideHeading; // the About window's guide, first heading
    const char* missingFolder; // the box of a remembered folder that has gone, first line's start
    const char* cancel; // Qt's own Cancel button
};

const Seen kJapanese = {
    "Duofolio ※大きな画面や大量の画像、特にZIP圧縮ファイルを開くときはかなり時間がかかります。",
    "画像ファイルを開く(右クリック:フォルダを開く)",
    "スライド時間間隔",
    "フォルダ名",
    "倍率=1",
    "画像を名前を付けて保存",
    "前ページ",
    "[ソフトの概要]",
    "フォルダ「",
    "キャンセル",
};

const Seen kEnglish = {
    "Duofolio – opening large pictures, many images and especially ZIP archives can take a while",
    "Open an image file (right click: open a folder)",
    "Slide interval",
    "Folder name",
    "Zoom=1",
    "Save Picture As...",
    "Back",
    "[About this program]",
    "The folder “",
    "Cancel",
};

// The text of Qt's own Cancel button, as a message box shows it: read from a real box, which a
// real click on its button closes.
QString cancelButtonText()
{
    QString text;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        QAbstractButton* cancel = box->button(QMessageBox::Cancel);
        text = cancel->text();
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    QMessageBox box(QMessageBox::Question, QStringLiteral("?"), QStringLiteral("?"),
        QMessageBox::Ok | QMessageBox::Cancel);
    box.exec();
    return text;
}

class LanguageTest : public ::testing::Test {
protected:
    void TearDown() override { Translations::apply(Language::Japanese); }

    // A main window started as the viewer starts, with the remembered folder gone.
    std::unique_ptr<TForm1> start()
    {
        auto form = makeForm(world);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents(); // a change of language reaches every window
        return form;
    }

    QMenu* openPictureMenu(TForm1& form)
    {
        QWidget* picture = form.ImageViewer1->viewport();
        const QPoint at = picture->mapTo(&form, picture->rect().center());
        QTest::mousePress(form.windowHandle(), Qt::RightButton, {}, at);
        QTest::mouseRelease(form.windowHandle(), Qt::RightButton, {}, at);
        return QTest::qWaitFor([&] { return form.PopupMenu2->isVisible(); }) ? form.PopupMenu2 : nullptr;
    }

    // Chooses a language in "言語 / Language" of the picture's menu, with real clicks.
    void chooseLanguage(TForm1& form, QAction* item)
    {
        QMenu* menu = openPictureMenu(form);
        ASSERT_NE(menu, nullptr) << "the picture's menu did not open";
        QMenu* languages = form.languageItem->menu();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(form.languageItem).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return languages->isVisible(); })) << "the sub-menu did not open";
        QTest::mouseClick(languages, Qt::LeftButton, {}, languages->actionGeometry(item).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }));
        QCoreApplication::processEvents(); // the change of language reaches the windows
    }

    void expectSeen(TForm1& form, TForm3& about, const Seen& seen, const QString& missing)
    {
        EXPECT_EQ(form.windowTitle().toStdString(), seen.title);
        EXPECT_EQ(form.btnOpen->toolTip().toStdString(), seen.openHint);
        EXPECT_EQ(form.lblSlide->text().toStdString(), seen.slideLabel);
        EXPECT_EQ(form.lblCaption->text().toStdString(), seen.caption);
        EXPECT_EQ(form.lblBairitu->text().toStdString(), seen.zoom);
        EXPECT_EQ(form.pmnSave->text().toStdString(), seen.saveItem);
        EXPECT_EQ(form.pmMae->text().toStdString(), seen.backMenu);
        EXPECT_EQ(form.languageItem->text().toStdString(), "言語 / Language");
        EXPECT_EQ(about.windowTitle().toStdString(), "About Duofolio");
        EXPECT_TRUE(about.Memo1->toPlainText().contains(QString::fromUtf8(seen.guideHeading)))
            << about.Memo1->toPlainText().left(300).toStdString();
        EXPECT_EQ(cancelButtonText().toStdString(), seen.cancel);
        ASSERT_FALSE(dialogs.boxes.isEmpty()) << "no box about the folder that has gone";
        EXPECT_TRUE(dialogs.boxes.first().text.startsWith(QString::fromUtf8(seen.missingFolder) + missing))
            << dialogs.boxes.first().text.toStdString();
    }

    SetupWorld world;
    FakeDialogs dialogs;
};

TEST_F(LanguageTest, TheDesktopsLanguageOrTheSettingsChoiceIsSpokenFromTheStart)
{
    const struct {
        const char* name;
        const char* language; // LANGUAGE
        const char* lang; // LANG
        const char* setting; // the settings file's [ui] section
        const Seen& seen;
    } cases[] = {
        { "an English desktop", "", "en_US.UTF-8", "", kEnglish },
        { "a Japanese desktop", "", "ja_JP.UTF-8", "", kJapanese },
        { "the C locale", "", "C", "", kJapanese },
        { "a desktop in a language without a translation", "", "fr_FR.UTF-8", "", kJapanese },
        { "LANGUAGE's list: French, then English", "fr:en", "fr_FR.UTF-8", "", kEnglish },
        { "English chosen on a Japanese desktop", "", "ja_JP.UTF-8", "[ui]\nlanguage=en\n", kEnglish },
        { "Japanese chosen on an English desktop", "", "en_US.UTF-8", "[ui]\nlanguage=ja\n", kJapanese },
        { "auto on an English desktop", "", "en_US.UTF-8", "[ui]\nlanguage=auto\n", kEnglish },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LocaleVariables locale(c.language, "", c.lang);
        const QString gone = world.path("gone");
        world.writeSettings("[filOrZip]\nfilOrZip=2\nFZFilMei=" + gone + "\n" + QString::fromUtf8(c.setting));
        dialogs.boxes.clear();
        TForm3 about;
        Form3 = &about;
        auto form = start();
        about.show();
        expectSeen(*form, about, c.seen, gone);
        EXPECT_TRUE(form->close());
        Form3 = nullptr;
    }
}

// Every text of a window and its actions (menus included), with the control it belongs to.
QStringList textsOf(QWidget* window)
{
    QStringList texts { window->windowTitle() };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const QString text = w->property("text").toString();
        texts << w->objectName() + " text " + text << w->objectName() + " hint " + w->toolTip();
    }
    for (QAction* a : window->findChildren<QAction*>())
        texts << a->objectName() + " item " + a->text() << a->objectName() + " hint " + a->toolTip();
    return texts;
}

TEST_F(LanguageTest, ThePopupMenuSwitchesEveryTextAtOnceAndTheChoiceIsRemembered)
{
    const LocaleVariables locale("", "", "C");
    world.writeSettings("[filOrZip]\nfilOrZip=2\nFZFilMei=" + world.path("pics") + "\n");
    // What a window started in English shows, with the same book at the same page.
    QStringList english;
    {
        world.writeSettings(world.readSettings() + "[ui]\nlanguage=en\n");
        auto form = start();
        english = textsOf(form.get());
        EXPECT_EQ(form->lblGazoban->text().toStdString(), "Page 1");
        EXPECT_TRUE(form->close());
        EXPECT_TRUE(world.readSettings().contains("[ui]\nlanguage=en\n"));
        world.writeSettings(world.readSettings().replace("language=en", "language=auto"));
    }
    Translations::apply(Language::Japanese);
    TForm3 about;
    Form3 = &about;
    auto form = start();
    about.show();
    const QStringList japanese = textsOf(form.get());
    const QString guide = about.Memo1->toPlainText();
    ASSERT_NE(japanese, english);
    EXPECT_EQ(form->lblGazoban->text().toStdString(), "1枚目");
    EXPECT_TRUE(form->languageAutoItem->isChecked());

    chooseLanguage(*form, form->languageEnglishItem);
    EXPECT_EQ(textsOf(form.get()), english) << "a text did not follow the language";
    EXPECT_TRUE(form->languageEnglishItem->isChecked());
    EXPECT_TRUE(about.Memo1->toPlainText().contains("[About this program]"));
    EXPECT_FALSE(about.Memo1->toPlainText().contains("[ソフトの概要]"));
    EXPECT_EQ(cancelButtonText().toStdString(), "Cancel");

    chooseLanguage(*form, form->languageJapaneseItem);
    EXPECT_EQ(textsOf(form.get()), japanese) << "the Japanese texts did not come back as they were";
    EXPECT_EQ(about.Memo1->toPlainText(), guide);
    EXPECT_EQ(cancelButtonText().toStdString(), "キャンセル");

    chooseLanguage(*form, form->languageEnglishItem);
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(world.readSettings().contains("[ui]\nlanguage=en\n")) << world.readSettings().toStdString();
    Form3 = nullptr;
}

} // namespace
