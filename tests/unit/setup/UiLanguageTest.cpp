// SPDX-License-Identifier: MIT
#include "setup/UiLanguage.h"

#include "setup/IniFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

using duofolio::Language;
using duofolio::UiLanguage;

// An environment of locale variables; a missing one is unset.
UiLanguage::Variable environment(std::map<std::string, const char*> variables)
{
    return [variables](const char* name) {
        const auto found = variables.find(name);
        return found == variables.end() ? QString() : QString::fromUtf8(found->second);
    };
}

TEST(UiLanguage, TheEnvironmentsFirstLanguageWithATranslationIsSpokenAndJapaneseForCAndPosix)
{
    const struct {
        const char* name;
        std::map<std::string, const char*> variables;
        Language expected;
    } cases[] = {
        { "no variable at all", {}, Language::Japanese },
        { "LANG=C", { { "LANG", "C" } }, Language::Japanese },
        { "LANG=POSIX", { { "LANG", "POSIX" } }, Language::Japanese },
        { "LANG=C.UTF-8", { { "LANG", "C.UTF-8" } }, Language::Japanese },
        { "English", { { "LANG", "en_US.UTF-8" } }, Language::English },
        { "British English with a modifier", { { "LANG", "en_GB.UTF-8@euro" } }, Language::English },
        { "Japanese", { { "LANG", "ja_JP.UTF-8" } }, Language::Japanese },
        { "no translation for French", { { "LANG", "fr_FR.UTF-8" } }, Language::Japanese },
        { "LC_ALL before LANG", { { "LC_ALL", "ja_JP.UTF-8" }, { "LANG", "en_US.UTF-8" } },
            Language::Japanese },
        { "LC_MESSAGES before LANG", { { "LC_MESSAGES", "en_US.UTF-8" }, { "LANG", "ja_JP.UTF-8" } },
            Language::English },
        { "LC_ALL=C overrides an English LANG", { { "LC_ALL", "C" }, { "LANG", "en_US.UTF-8" } },
            Language::Japanese },
        { "LANGUAGE before the locale", { { "LANGUAGE", "en" }, { "LANG", "ja_JP.UTF-8" } },
            Language::English },
        { "LANGUAGE's first language with a translation",
            { { "LANGUAGE", "fr:de:en_GB:ja" }, { "LANG", "fr_FR.UTF-8" } }, Language::English },
        { "LANGUAGE without one: the locale's", { { "LANGUAGE", "fr:de" }, { "LANG", "en_US.UTF-8" } },
            Language::English },
        { "LANGUAGE is not read in the C locale", { { "LANGUAGE", "en" }, { "LANG", "C" } },
            Language::Japanese },
        { "an empty LC_ALL counts as unset", { { "LC_ALL", "" }, { "LANG", "en_US.UTF-8" } },
            Language::English },
        { "a French LC_ALL, an English LANG", { { "LC_ALL", "fr_FR.UTF-8" }, { "LANG", "en_US.UTF-8" } },
            Language::English },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UiLanguage::fromEnvironment(environment(c.variables)), c.expected);
    }
}

TEST(UiLanguage, TheSettingsChoiceComesBeforeTheEnvironmentAndAnythingElseIsAuto)
{
    const auto english = environment({ { "LANG", "en_US.UTF-8" } });
    const auto japanese = environment({ { "LANG", "ja_JP.UTF-8" } });
    EXPECT_EQ(UiLanguage::choose("ja", english), Language::Japanese);
    EXPECT_EQ(UiLanguage::choose("en", japanese), Language::English);
    EXPECT_EQ(UiLanguage::choose(" EN ", japanese), Language::English);
    for (const char* automatic : { "auto", "", "fr", "yes" }) {
        SCOPED_TRACE(automatic);
        EXPECT_EQ(UiLanguage::choose(automatic, english), Language::English);
        EXPECT_EQ(UiLanguage::choose(automatic, japanese), Language::Japanese);
    }
}

TEST(UiLanguage, IsReadAndWrittenAsTheUiSectionsLanguageKey)
{
    duofolio::test::ScratchDir dir;
    const QString path = dir.file("duofolio.ini");
    const struct {
        const char* file;
        const char* read;
    } cases[] = { { "", "auto" }, { "[ui]\nlanguage=en\n", "en" }, { "[UI]\nLanguage=JA\n", "ja" },
        { "[ui]\nlanguage=klingon\n", "auto" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        duofolio::test::writeBytes(path, c.file);
        duofolio::IniFile ini(path);
        EXPECT_EQ(UiLanguage::read(ini).toStdString(), c.read);
    }
    duofolio::IniFile ini(path);
    UiLanguage::write(ini, QStringLiteral("en"));
    duofolio::IniFile again(path);
    EXPECT_EQ(UiLanguage::read(again).toStdString(), "en");
}

} // namespace
