// SPDX-License-Identifier: MIT
// Shared by the setup GUI tests: a scratch world of folders, books and an executable's
// folder, and a main window pointed at that world.
#pragma once

#include "support/FakeServices.h"
#include "support/TestSupport.h"
#include "ui/TForm1.h"

#include <QStringList>
#include <memory>

namespace duofolio::test {

// The scratch world:
//   app/duofolio          the executable's place (settings file app/duofolio.ini)
//   pics/                 ten images: p01.png .. p09.png and photo.JPG, plus notes.txt
//   books/BOOK.ZIP        the twelve-page sample book as an archive
//   2024.05/              a folder with one image
//   empty/                a folder with a text file and no image
class SetupWorld {
public:
    SetupWorld();
    QString path(const QString& relative) const { return mDir.file(relative); }
    QString exePath() const { return path("app/duofolio"); }
    QString iniPath() const { return exePath() + ".ini"; }
    void writeSettings(const QString& text) const;
    QString readSettings() const;

private:
    ScratchDir mDir;
};

// A main window set up as the program entry would, with its program path in the world.
std::unique_ptr<TForm1> makeForm(const SetupWorld& world, const QStringList& args = {});

} // namespace duofolio::test
