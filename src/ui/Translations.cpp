// SPDX-License-Identifier: MIT
#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>
#include <memory>
#include <optional>

Q_LOGGING_CATEGORY(lcTranslations, "duofolio.translations")

namespace duofolio {
namespace {

struct Installed {
    std::optional<Language> language; // none before the first apply()
    std::unique_ptr<QTranslator> own; // the viewer's texts
    std::unique_ptr<QTranslator> qt; // Qt's own dialogs and buttons
};

Installed& installed()
{
    static Installed state;
    return state;
}

void remove(std::unique_ptr<QTranslator>& translator)
{
    if (translator)
        QCoreApplication::removeTranslator(translator.get());
    translator.reset();
}

std::unique_ptr<QTranslator> load(const QString& file, const QString& folder = {})
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file, folder)) {
        qCWarning(lcTranslations) << "no translation" << file << "in" << folder;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

} // namespace

QString Translations::resourceFor(Language language)
{
    return language == Language::Japanese
        ? QString()
        : QStringLiteral(":/i18n/duofolio_%1.qm").arg(UiLanguage::code(language));
}

void Translations::apply(Language language)
{
    Installed& state = installed();
    if (state.language == language)
        return;
    remove(state.own);
    remove(state.qt);
    state.language = language;
    // Qt's texts first, so the viewer's own are asked first (the last installed is asked first).
    state.qt = load(QStringLiteral("qtbase_") + UiLanguage::code(language),
        QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (language != Language::Japanese)
        state.own = load(resourceFor(language));
}

Language Translations::current()
{
    return installed().language.value_or(Language::Japanese);
}

} // namespace duofolio
