// SPDX-License-Identifier: MIT
#pragma once

#include "setup/UiLanguage.h"

namespace duofolio {

// The application's translators: the viewer's own (built in from translations/*.qm) and Qt's
// for its own dialogs and buttons (Debian's qt6-translations-l10n). Japanese, the language the
// viewer's texts are written in, needs no translator of the viewer's own.
//
// Changing the language installs the new translators in place of the old ones; Qt then sends
// every widget a LanguageChange event, upon which each window sets its texts again.
class Translations {
public:
    // Speaks `language` from now on; nothing happens when it already does.
    static void apply(Language language);
    static Language current();
    // The file of the viewer's own translation for `language` in the resources (empty for
    // Japanese).
    static QString resourceFor(Language language);
};

} // namespace duofolio
