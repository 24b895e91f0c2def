// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QIODevice;

namespace duofolio {

// Size of the buffer the hand-off copy streams an entry through.
inline constexpr qint64 kHandOffBufferSize = 1024 * 1024;

// The hand-off copy of a ZIP entry: "ZIP関連付け用画像ファイル" followed by the entry name's
// extension, in the given folder. Only the extension comes from the entry name, and it holds no
// separator, so no entry name can place the copy anywhere else.
QString zipHandOffPath(const QString& gazoDir, const QString& entryName);

// Copies the whole stream, unchanged, into the file at path through a kHandOffBufferSize
// buffer, replacing an existing file only once the copy is complete. Throws Error on a read or
// write failure; the previous file then stays as it was.
void copyStreamToFile(QIODevice& source, const QString& path);

} // namespace duofolio
