// SPDX-License-Identifier: MIT
#pragma once

#include <QCoreApplication>
#include <QString>

namespace duofolio {

// The name of the object through which viewers of one user know that one of them runs.
inline const QString kGuardName = QStringLiteral("MyUniqueAppMutex_Duofolio");
// The main window's title as written. A starting viewer finds the running one by this title,
// in whatever language either speaks: the running viewer registers under it (see runViewer),
// while its window shows mainWindowTitle().
inline constexpr char kMainWindowTitleText[] = QT_TRANSLATE_NOOP(
    "AppEntry", "Duofolio ※大きな画面や大量の画像、特にZIP圧縮ファイルを開くときはかなり時間がかかります。");
inline const QString kMainWindowTitle = QString::fromUtf8(kMainWindowTitleText);
// The title in the language spoken.
QString mainWindowTitle();

// The process entry: single-instance check, window creation, message loop. Returns the
// process's exit code.
//
// Before any window exists it decides between four endings: another viewer holds the guard
// but shows no window (end silently); another viewer runs and there is no argument (bring it
// to the front, end); another viewer runs and there are arguments (ask it to close, run as the
// new viewer); no other viewer (run, then give the guard up). Before all of them, "--help" or
// "--version" alone prints the usage or the version and ends, unless a file of that name lies
// in the current folder (see StartupRules::infoRequest).
int runApplication(int argc, char** argv);

} // namespace duofolio
