// SPDX-License-Identifier: MIT
// The main window's language: the "言語 / Language" menu, and every text set again when the
// language changes.
#include "display/StatusText.h"
#include "input/SlideInterval.h"
#include "setup/BookController.h"
#include "ui/ImageListBox.h"
#include "ui/TForm1.h"
#include "ui/TrackBar.h"
#include "ui/Translations.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QLabel>
#include <QMenu>

void TForm1::buildLanguageMenu()
{
    // Written in both languages, so that a reader of either finds it whatever is spoken.
    languageItem = submenu(PopupMenu2, "languageItem", [] { return tr("言語 / Language"); });
    QMenu* menu = languageItem->menu();
    menu->setObjectName("languageMenu");
    auto* group = new QActionGroup(menu);
    // Each language is named in its own words, whatever language is spoken.
    const struct {
        QAction** item;
        const char* name;
        const char* setting;
        duofolio::LiveTexts::Text text;
    } choices[] = {
        { &languageAutoItem, "languageAutoItem", "auto", [] { return tr("デスクトップに合わせる"); } },
        { &languageJapaneseItem, "languageJapaneseItem", "ja",
            [] { return tr("日本語", "the language's own name"); } },
        { &languageEnglishItem, "languageEnglishItem", "en",
            [] { return tr("English", "the language's own name"); } },
    };
    for (const auto& choice : choices) {
        QAction* act = item(menu, choice.name, choice.text);
        act->setCheckable(true);
        group->addAction(act);
        const QString setting = QString::fromLatin1(choice.setting);
        connect(act, &QAction::triggered, this, [this, setting] { chooseLanguage(setting); });
        *choice.item = act;
    }
    showLanguageChoice();
}

void TForm1::showLanguageChoice()
{
    languageAutoItem->setChecked(st.uiLanguage == u"auto");
    languageJapaneseItem->setChecked(st.uiLanguage == u"ja");
    languageEnglishItem->setChecked(st.uiLanguage == u"en");
}

void TForm1::chooseLanguage(const QString& setting)
{
    st.uiLanguage = duofolio::UiLanguage::normalised(setting);
    showLanguageChoice();
    duofolio::Translations::apply(
        duofolio::UiLanguage::choose(st.uiLanguage, duofolio::UiLanguage::processVariable));
}

void TForm1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        mTexts.retranslate();
        retranslateShown();
    }
}

void TForm1::retranslateShown()
{
    if (mPageNumberShown >= 0)
        showPageNumber(mPageNumberShown);
    if (!mTexts.showsPlaceholder(lblBairitu))
        bairituHyoj();
    if (!mTexts.showsPlaceholder(lblSlide))
        lblSlide->setText(duofolio::slideIntervalText(tbrSlide->value()));
    book->showProgressAgain();
}
