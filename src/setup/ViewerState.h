// SPDX-License-Identifier: MIT
#pragma once

#include "base/Types.h"
#include "books/ReadingOptions.h"
#include "display/PageModel.h"
#include "setup/WorkPlaces.h"

#include <QString>
#include <QStringList>

namespace duofolio {

// A state variable the page model holds, under its fixed name: reading it reads the model,
// setting it sets the model (which announces the change).
template <class T> class ModelField {
public:
    using Get = T (PageModel::*)() const;
    using Set = void (PageModel::*)(T);
    ModelField(PageModel& model, Get get, Set set)
        : mModel(&model)
        , mGet(get)
        , mSet(set)
    {
    }
    ModelField(const ModelField&) = delete;
    operator T() const { return (mModel->*mGet)(); }
    template <class U> ModelField& operator=(U value)
    {
        (mModel->*mSet)(static_cast<T>(value));
        return *this;
    }
    friend bool operator==(const ModelField& field, const T& value) { return T(field) == value; }

private:
    PageModel* mModel;
    Get mGet;
    Set mSet;
};

// A list the page model holds, read under its fixed name: the book's names as listed, when the
// book is of the kind the name is for (empty otherwise).
class ModelList {
public:
    ModelList(const PageModel& model, bool forArchives)
        : mModel(&model)
        , mForArchives(forArchives)
    {
    }
    ModelList(const ModelList&) = delete;
    operator const QStringList&() const;
    qsizetype size() const { return static_cast<const QStringList&>(*this).size(); }
    friend bool operator==(const ModelList& list, const QStringList& names)
    {
        return static_cast<const QStringList&>(list) == names;
    }

private:
    const PageModel* mModel;
    bool mForArchives;
};

// The image types the viewer knows, lower case with the leading dot, in the order the
// dialogs and the masks list them: the nine of old first, then those decoded by their own
// libraries since (AVIF, JPEG XL, HEIF).
inline const QStringList gazoExts = { ".jpg", ".jpeg", ".png", ".bmp", ".gif", ".webp", ".ico", ".tif", ".tiff",
    ".avif", ".jxl", ".heic", ".heif" };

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

// The viewer's whole working state. It is read and written by the main window's handlers on
// the UI thread only. Members hold their zero values until start-up sets the start values.
// What the page model holds (the list, the page shown, how the spread is made) is not copied
// here: those names read and write the model.
struct ViewerState {
    explicit ViewerState(PageModel& pages);
    ViewerState(const ViewerState&) = delete;

    QString FZFilMei; // path last opened: image file, archive or folder; saved at exit
    int filOrZip = 0; // SourceKind of the current list, or whatever the settings file held
    QString folMei; // folder whose images make up the list (the archive's folder for archives)
    bool openOnStart = false; // the path to open at start is known to be usable
    QString appDir; // folder of the executable, no trailing separator
    WorkPlaces places; // where the settings file, temp and GAZO lie, decided at start-up
    QString maskList; // ";"-separated wildcard masks for the folder walk
    bool subDirs = false; // the folder walk includes sub-folders (true from the first walk on)
    ModelList fileArray; // full paths of the folder listed, in walk order
    ModelList archiveItems; // image entries of the archive listed, in archive order
    bool archiveNaturalOrder = false; // archive lists shown in natural order; saved at exit
    ReadingOptions reading; // resume, the next book at the end ([reading] in the settings file)
    SpreadOptions spreadDefaults; // the pairing a new book starts with; saved at exit
    // The largest page of a RAR, 7z or tar archive that is unpacked; larger ones are refused.
    qint64 archiveMaxEntryBytes = qint64(1) << 30;
    ModelField<int> gazoBan; // the first page of the shown spread
    ModelField<PageMode> pageMode;
    int pageStep = 0; // images per turn: 2 in modes R and L, 1 in mode T
    ModelField<Arrangement> habaTaka;
    ModelField<bool> fitOn; // best-fit every newly composed picture
    bool fitWidth = false; // every newly shown picture fills the area's width; saved at exit
    QString uiLanguage = QStringLiteral("auto"); // the language chosen: "auto", "ja" or "en"; saved at exit
    bool dragging = false; // the left button pans the picture
    float dragX = 0, dragY = 0; // last pointer position while panning
    bool listOn = false; // the image list panel is shown
    int thumStart = 0; // list index shown in the first thumbnail
    bool thumOn = false; // the thumbnail strip is shown
    bool thumDirty = false; // the thumbnails must be drawn when the strip is next shown
};

} // namespace duofolio
