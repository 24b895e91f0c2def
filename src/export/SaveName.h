// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace duofolio {

// getFilmeiNomi: the text without its last extension. The last "." and what follows it are
// removed (at most 999 characters); a text without "." comes back unchanged. The whole text is
// searched, so it is meant for a bare file name.
QString getFilmeiNomi(const QString& s);

// The name the save dialog proposes for the page whose file name is shown: "SAVE_" followed by
// that name without its last extension ("SAVE_" alone for an empty name).
QString saveProposal(const QString& shownFileName);

} // namespace duofolio
