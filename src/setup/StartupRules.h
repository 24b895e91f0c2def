// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

namespace duofolio {

// The rules by which the viewer decides what to open: the path tests used for command-line
// and dropped paths, the start-up decision, the settings file's place and the notices.
struct StartupRules {
    // A path has an extension when a "." follows its last "\" or "/". With namesFolder below,
    // this alone decides whether a command-line or dropped path is taken for a file or a
    // folder: "2024.05" is a file, "README" a folder, whatever they are on disk.
    static bool hasExtension(const QString& path);
    // A path names a folder when nothing, "." or ".." follows its last "\" or "/"
    // ("vol.1/" as shell completion writes it, "vol.1/.", "..") or when it has no extension.
    // Command-line and dropped paths are classified by their own text with this test, before
    // anything normalises them: a cleaned "vol.1/" reads "vol.1", which would be a file.
    static bool namesFolder(const QString& path);
    // From the last "." to the end, lower-cased, when no "\" or "/" follows it; else empty.
    static QString lowerExtension(const QString& path);
    // The path up to its last "\" or "/" ("/" itself for a file at the root).
    static QString folderOf(const QString& path);
    // The path made absolute against currentDir, with "." and ".." resolved and no trailing
    // separator (but "/" itself).
    static QString makeAbsolute(const QString& path, const QString& currentDir);
    // The lower-cased extension is one our ZIP reader opens: ".zip", or ".cbz" (a comic book
    // archive, a ZIP under another name). Every test for a ZIP path goes through here.
    static bool isZipArchiveName(const QString& path);
    // The lower-cased extension is one of an archive unpacked when opened: ".rar", ".cbr",
    // ".7z", ".cb7", ".tar" or ".cbt".
    static bool isPackedArchiveName(const QString& path);
    // The source kind a file path opens as: kZipArchive, kPackedArchive, or kFileAndFolder
    // (an image and its folder). An archive's signature decides over its name; the name
    // decides for a file that has none (or cannot be read: it fails when opened).
    static int fileKindOf(const QString& path);
    // The lower-cased extension is one of the nine image types.
    static bool isImage(const QString& path);

    // The settings file: the executable's path with ".ini" appended.
    static QString settingsPath(const QString& executablePath) { return executablePath + ".ini"; }

    // What the start-up opens, from the command-line arguments (without the program itself)
    // and what the settings read left in filOrZip, FZFilMei and openOnStart.
    struct Decision {
        enum Action { Nothing, OpenFile, OpenFolder };
        Action action = Nothing;
        int filOrZip = 0;
        QString FZFilMei;
        bool openOnStart = false;
        QString notice; // the OK box to show before anything else; empty for none
    };
    static Decision decide(const QStringList& arguments, const QString& currentDir, int filOrZip,
        const QString& FZFilMei, bool openOnStart);

    // "--help" or "--version" as the one argument asks for the usage or the version instead of
    // a window, unless a file, folder or link of that very name lies in currentDir: then it is
    // an argument to open like any other.
    enum class InfoRequest { None, Help, Version };
    static InfoRequest infoRequest(const QStringList& arguments, const QString& currentDir);

    // The path the settings remembered, as the settings read finds it: opened at start when it
    // is still there (a folder when filOrZip says so, else a file), else an OK box saying it
    // is gone. Nothing for an empty path.
    struct Remembered {
        bool openOnStart = false;
        QString notice;
    };
    static Remembered remembered(int filOrZip, const QString& path);

    // The OK box for a command-line file that is neither an archive nor an image.
    static QString notAnImageMessage(const QString& path);
    // The OK box for a remembered folder (kind 2) or any other remembered path that is gone.
    static QString missingFolderMessage(const QString& path);
    static QString missingFileMessage(const QString& path);
};

} // namespace duofolio
