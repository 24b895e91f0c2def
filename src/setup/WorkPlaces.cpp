// SPDX-License-Identifier: MIT
#include "setup/WorkPlaces.h"

#include "setup/StartupRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace duofolio {
namespace {

const QString kFolderName = QStringLiteral("duofolio");
const QString kTempName = QStringLiteral("temp");
const QString kGazoName = QStringLiteral("GAZO");

// Folders of the installed system. A program there is a package's, shared by every user:
// its folder is never a place for one user's files, even when that user (root) could write it.
bool isSystemFolder(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    for (const char* top : { "/usr", "/bin", "/sbin", "/lib", "/lib64", "/etc" }) {
        const QString root = QString::fromLatin1(top);
        if (clean == root || clean.startsWith(root + '/'))
            return true;
    }
    return false;
}

// An XDG variable's folder, or home + fallback when the variable is unset, empty or relative.
QString xdgFolder(const QString& variable, const QString& home, const QString& fallback)
{
    if (!variable.isEmpty() && QDir::isAbsolutePath(variable))
        return QDir::cleanPath(variable);
    return QDir::cleanPath(home + '/' + fallback);
}

void makePrivateFolder(const QString& folder)
{
    const QStringList parts = folder.split('/', Qt::SkipEmptyParts);
    QString path;
    for (const QString& part : parts) {
        path += '/' + part;
        const QByteArray name = QFile::encodeName(path);
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
            return;
    }
}

} // namespace

WorkPlaces::Environment WorkPlaces::Environment::fromProcess()
{
    Environment env;
    env.home = qEnvironmentVariable("HOME");
    if (env.home.isEmpty() || !QDir::isAbsolutePath(env.home)) {
        if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_dir)
            env.home = QFile::decodeName(account->pw_dir);
    }
    env.configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    env.cacheHome = qEnvironmentVariable("XDG_CACHE_HOME");
    env.dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    return env;
}

WorkPlaces WorkPlaces::decide(const QString& programPath, const Environment& env, const CanWrite& canWrite)
{
    const QString programFolder = StartupRules::folderOf(programPath);
    WorkPlaces places;
    if (!isSystemFolder(programFolder) && canWrite(programFolder))
        return places;
    if (env.home.isEmpty() || !QDir::isAbsolutePath(env.home))
        return places;
    places.mSettingsFolder = xdgFolder(env.configHome, env.home, ".config") + '/' + kFolderName;
    places.mCacheFolder = xdgFolder(env.cacheHome, env.home, ".cache") + '/' + kFolderName;
    places.mDataFolder = xdgFolder(env.dataHome, env.home, ".local/share") + '/' + kFolderName;
    return places;
}

bool WorkPlaces::canWriteFolder(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    return !name.isEmpty() && QFileInfo(folder).isDir() && ::access(name.constData(), W_OK | X_OK) == 0;
}

QString WorkPlaces::settingsPath(const QString& programPath) const
{
    if (besideProgram())
        return StartupRules::settingsPath(programPath);
    return mSettingsFolder + '/' + kFolderName + QStringLiteral(".ini");
}

QString WorkPlaces::bookStorePath(const QString& programPath) const
{
    return QFileInfo(settingsPath(programPath)).dir().filePath(QStringLiteral("books.sqlite"));
}

QString WorkPlaces::tempFolder(const QString& programFolder) const
{
    return (besideProgram() ? programFolder : mCacheFolder) + '/' + kTempName;
}

QString WorkPlaces::gazoFolder(const QString& programFolder) const
{
    return (besideProgram() ? programFolder : mDataFolder) + '/' + kGazoName;
}

void WorkPlaces::makeFolders() const
{
    if (besideProgram())
        return;
    for (const QString& folder : { mSettingsFolder, mCacheFolder, mDataFolder })
        makePrivateFolder(folder);
}

} // namespace duofolio
