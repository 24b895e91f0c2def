// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>

namespace duofolio {

class IniFile;

// The languages the viewer speaks: Japanese, the language its texts are written in, and the
// translations built into it.
enum class Language { Japanese, English };

// Which language the viewer speaks, from the settings file's choice and the environment.
//   [ui] language=auto|ja|en   auto (also when missing or not one of these): the environment's
// The environment's language follows gettext's rules: the locale of messages (LC_ALL, else
// LC_MESSAGES, else LANG) of "C" or "POSIX", or none at all, means the program's own texts,
// Japanese; otherwise the languages of LANGUAGE (a list split by ":"), then LC_ALL, LC_MESSAGES
// and LANG are tried in that order, and the first one with a translation is spoken. Japanese
// when none has one.
struct UiLanguage {
    using Variable = std::function<QString(const char* name)>;

    // The environment's language, with `variable` giving a variable's value (empty when unset).
    static Language fromEnvironment(const Variable& variable);
    // The same for this process.
    static Language fromProcess();
    // A variable of this process, empty when unset.
    static QString processVariable(const char* name);
    // The language a settings value asks for; auto (and anything unknown) asks the environment.
    static Language choose(const QString& setting, const Variable& variable);

    // The settings value: "auto", "ja" or "en". A value read that is none of them reads "auto".
    static QString read(IniFile& ini);
    static void write(IniFile& ini, const QString& setting);
    static QString normalised(const QString& setting);

    // "ja", "en": the language's code, as the translation files are named.
    static QString code(Language language);
};

} // namespace duofolio
