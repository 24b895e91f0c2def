// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

namespace duofolio {

// The books that stand beside a book in its folder: the archives the viewer opens (.zip .cbz
// .rar .cbr .7z .cb7 .tar .cbt) and the folders that hold a picture somewhere in their tree,
// in natural order (Vol 9 before Vol 10) and mixed as they fall in it. Hidden entries (a name
// beginning with ".") are no books.
class BookShelf {
public:
    // `masks`: the folder walk's wildcard masks, for the pictures a folder must hold.
    explicit BookShelf(QString masks);

    // The book after (`step` +1) or before (-1) `book` (an absolute path of a folder or an
    // archive, which need not exist any more) in its folder; empty at either end, or when the
    // folder cannot be read.
    QString neighbour(const QString& book, int step) const;
    // The folder holds a picture in its tree (links to folders are followed, once each).
    bool holdsPicture(const QString& folder) const;

private:
    bool isBook(const QString& folder, const QString& name, bool isDir) const;

    QString mMasks;
};

} // namespace duofolio
