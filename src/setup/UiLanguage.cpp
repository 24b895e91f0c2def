// SPDX-License-Identifier: MIT
#include "setup/UiLanguage.h"

#include "setup/IniFile.h"

#include <QStringList>
#include <optional>

namespace duofolio {
namespace {

const QString kSection = QStringLiteral("ui");
const QString kKey = QStringLiteral("language");
const QString kAuto = QStringLiteral("auto");

// "ja_JP.UTF-8", "en@quot", "en": the language a locale name or a LANGUAGE entry names, when the
// viewer has a translation for it.
std::optional<Language> translated(const QString& name)
{
    qsizetype end = 0;
    while (end < name.size() && name[end] != u'_' && name[end] != u'.' && name[end] != u'@')
        ++end;
    const QString language = name.left(end).toLower();
    if (language == u"ja")
        return Language::Japanese;
    if (language == u"en")
        return Language::English;
    return std::nullopt;
}

bool isPlainLocale(const QString& name)
{
    return name == u"C" || name == u"POSIX" || name.startsWith(u"C.") || name.startsWith(u"POSIX.");
}

} // namespace

Language UiLanguage::fromEnvironment(const Variable& variable)
{
    const QString all = variable("LC_ALL"), messages = variable("LC_MESSAGES"), lang = variable("LANG");
    const QString locale = !all.isEmpty() ? all : !messages.isEmpty() ? messages : lang;
    if (locale.isEmpty() || isPlainLocale(locale))
        return Language::Japanese;
    QStringList names = variable("LANGUAGE").split(u':', Qt::SkipEmptyParts);
    names << all << messages << lang;
    for (const QString& name : names)
        if (const std::optional<Language> language = translated(name))
            return *language;
    return Language::Japanese;
}

QString UiLanguage::processVariable(const char* name)
{
    return qEnvironmentVariable(name);
}

Language UiLanguage::fromProcess()
{
    return fromEnvironment(processVariable);
}

Language UiLanguage::choose(const QString& setting, const Variable& variable)
{
    const QString value = normalised(setting);
    if (value == u"ja")
        return Language::Japanese;
    if (value == u"en")
        return Language::English;
    return fromEnvironment(variable);
}

QString UiLanguage::normalised(const QString& setting)
{
    const QString value = setting.trimmed().toLower();
    return value == u"ja" || value == u"en" ? value : kAuto;
}

QString UiLanguage::read(IniFile& ini)
{
    return normalised(ini.readString(kSection, kKey, kAuto));
}

void UiLanguage::write(IniFile& ini, const QString& setting)
{
    ini.writeString(kSection, kKey, normalised(setting));
}

QString UiLanguage::code(Language language)
{
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("ja");
}

} // namespace duofolio
