// SPDX-License-Identifier: MIT
#pragma once

#include "base/Types.h"
#include "setup/WorkPlaces.h"

#include <QString>
#include <QStringList>

namespace duofolio {

// The image types the viewer knows, lower case with the leading dot, in the order the
// dialogs and the masks list them.
inline const QStringList gazoExts
    = { ".jpg", ".jpeg", ".png", ".bmp", ".gif", ".webp", ".ico", ".tif", ".tiff" };

// The archives our ZIP reader opens, lower case with the leading dot: a comic book archive
// (".cbz") is a ZIP under another name.
inline const QStringList zipArchiveExts = { ".zip", ".cbz" };

// The archives unpacked when opened, lower case with the leading dot: RAR, 7z and tar, each
// also under its comic book archive's name.
inline const QStringList packedArchiveExts = { ".rar", ".cbr", ".7z", ".cb7", ".tar", ".cbt" };

// "*.jpg;*.jpeg;...;*.tiff": the wildcard masks the folder walk matches names against.
QString buildMaskList(const QStringList& exts = gazoExts);
// "ALL|*.*|.jpg|*.jpg|...|.zip|*.zip|...|": the open dialog's filter, one entry per image type
// after "ALL", then one per archive type.
QString buildOpenFilter(
    const QStringList& exts = gazoExts, const QStringList& archiveExts = zipArchiveExts + packedArchiveExts);

struct ViewerState;
// Whether the choice between archive order and natural order acts on the list shown: a list of
// `listed` entries that holds an archive's pages (a ZIP or an unpacked archive). Folder lists
// are always in natural order, and an empty list has nothing to order.
bool archiveOrderActs(const ViewerState& st, int listed);

// The viewer's whole working state. It is read and written by the main window's handlers on
// the UI thread only. Members hold their zero values until start-up sets the start values.
struct ViewerState {
    QString FZFilMei; // path last opened: image file, archive or folder; saved at exit
    int filOrZip = 0; // SourceKind of the current list, or whatever the settings file held
    QString folMei; // folder whose images make up the list (the archive's folder for archives)
    bool openOnStart = false; // the path to open at start is known to be usable
    QString appDir; // folder of the executable, no trailing separator
    WorkPlaces places; // where the settings file, temp and GAZO lie, decided at start-up
    QString maskList; // ";"-separated wildcard masks for the folder walk
    bool subDirs = false; // the folder walk includes sub-folders (true from the first walk on)
    QStringList fileArray; // full paths of the last folder listing, in walk order
    QStringList archiveItems; // image entries of the last archive list, in archive order
    bool archiveNaturalOrder = false; // archive lists shown in natural order; saved at exit
    // The largest page of a RAR, 7z or tar archive that is unpacked; larger ones are refused.
    qint64 archiveMaxEntryBytes = qint64(1) << 30;
    int gazoBan = 0; // selected list index, the first page of the shown spread
    int pageMode = 0; // PageMode
    int pageStep = 0; // images per turn: 2 in modes R and L, 1 in mode T
    int habaTaka = 0; // Arrangement
    bool fitOn = false; // best-fit every newly composed picture
    bool dragging = false; // the left button pans the picture
    float dragX = 0, dragY = 0; // last pointer position while panning
    bool listOn = false; // the image list panel is shown
    int thumStart = 0; // list index shown in the first thumbnail
    bool thumOn = false; // the thumbnail strip is shown
    bool thumDirty = false; // the thumbnails must be drawn when the strip is next shown
};

} // namespace duofolio
