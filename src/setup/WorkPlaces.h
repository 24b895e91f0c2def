// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>

namespace duofolio {

// Where the viewer keeps its settings file and its work folders "temp" and "GAZO".
//
// Beside the program when the program's folder can be written (a copy of its own, a build
// folder): the settings file is the program's path with ".ini" appended, "temp" and "GAZO" lie
// in the program's folder. A default-made WorkPlaces says just that. An installed program
// (its folder cannot be written, or lies under /usr, where not even root's viewer may write)
// keeps them in the user's own folders instead, each a "duofolio" folder private to the user:
//   settings   $XDG_CONFIG_HOME/duofolio/duofolio.ini   (~/.config), books.sqlite beside it
//   temp       $XDG_CACHE_HOME/duofolio/temp            (~/.cache)
//   GAZO       $XDG_DATA_HOME/duofolio/GAZO             (~/.local/share)
// Start-up decides once which of the two applies.
class WorkPlaces {
public:
    // The variables the user's folders come from. An XDG variable that is empty or not an
    // absolute path counts as unset, and its folder under home applies.
    struct Environment {
        QString home;
        QString configHome; // XDG_CONFIG_HOME
        QString cacheHome; // XDG_CACHE_HOME
        QString dataHome; // XDG_DATA_HOME
        // This process's variables; without HOME, the home folder of the user's account.
        static Environment fromProcess();
    };
    // Whether the program may keep its files in a folder.
    using CanWrite = std::function<bool(const QString& folder)>;

    // The places for the program at programPath (absolute). Without a usable home folder the
    // files stay beside the program, as the user's folders cannot be formed.
    static WorkPlaces decide(const QString& programPath, const Environment& env, const CanWrite& canWrite);
    // The folder exists and this process may create files in it.
    static bool canWriteFolder(const QString& folder);

    bool besideProgram() const { return mSettingsFolder.isEmpty(); }
    // The settings file, for the program at programPath.
    QString settingsPath(const QString& programPath) const;
    // The store of books read: "books.sqlite" in the settings file's folder.
    QString bookStorePath(const QString& programPath) const;
    // The work folders, for the program whose folder is programFolder.
    QString tempFolder(const QString& programFolder) const;
    QString gazoFolder(const QString& programFolder) const;

    // Creates the user's "duofolio" folders that are missing, and any missing folder above
    // them, with access for the user alone (0700); folders that exist are left as they are.
    // Beside the program there is nothing to create. A folder that cannot be made is left to
    // the first write into it, which reports the failure with the path.
    void makeFolders() const;

private:
    QString mSettingsFolder; // empty: everything beside the program
    QString mCacheFolder;
    QString mDataFolder;
};

} // namespace duofolio
