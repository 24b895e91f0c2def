// SPDX-License-Identifier: MIT
// Shared by the books GUI tests: a viewer started, used through real input and closed as a
// user closes it, then started again from the same program folder (its settings file and
// store of books read beside it).
#pragma once

#include "support/FakeServices.h"
#include "support/TestSupport.h"
#include "ui/TForm1.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

class QMenu;

namespace duofolio::test {

class BooksFixture : public ::testing::Test {
protected:
    // Starts the viewer of dir/app with the arguments; start-up has run when it returns.
    void start(const QStringList& args = {});
    // Closes the window as its close button does (settings and store written), and lets it go.
    void quit();

    // A key typed on the keyboard, through the window.
    void typeKey(int qtKey, const QString& text = {});
    // Opens the picture's popup menu with a right click on the picture.
    QMenu* openPictureMenu();
    // Chooses an item of a shown popup menu with the mouse, opening its sub-menu first.
    void choose(QMenu* menu, QAction* item);
    // Sets a checkable item of the picture's menu through the menu.
    void setOption(QAction* item, bool on);
    // The texts of the recent books' sub-menu as the user sees it, with "(greyed)" after the
    // disabled ones.
    QStringList recentBooks();

    int page() const; // the list index selected
    QString mode() const; // the page mode button: "R", "L" or "T"
    QString arrangement() const; // "W" or "H"
    QString fit() const; // "N" or "F"
    QString settings() const; // the settings file's text
    QString storeFile() const { return dir.file("app/books.sqlite"); }

    ScratchDir dir;
    FakeDialogs dialogs; // answers with the default button
    FakeFileDialogs files; // cancels unless told
    std::unique_ptr<TForm1> form;
};

// Pictures of distinct colours as a folder's files: folder/p01.png ... (count of them).
QStringList writePictures(const QString& folder, int count);
// A ZIP archive of pictures p01.png ... of distinct colours, written by Debian's zip.
void writeBook(const QString& zip, int count);

} // namespace duofolio::test
