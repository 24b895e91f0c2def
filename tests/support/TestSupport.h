// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace duofolio::test {

// A scratch folder that lives as long as the object; fails the test if it cannot be made.
class ScratchDir {
public:
    ScratchDir();
    QString path() const { return mDir.path(); }
    QString file(const QString& relative) const { return mDir.filePath(relative); }

private:
    QTemporaryDir mDir;
};

// Writes a solid-colour picture of the given size; the format follows the extension.
void writeImage(const QString& path, int width, int height, QColor colour = Qt::red);
// Writes raw bytes to a file, creating its folders.
void writeBytes(const QString& path, const QByteArray& bytes);
// A file's bytes, or "<missing>" when it cannot be read, so that a comparison shows it.
QByteArray readBytes(const QString& path);
// Regular files below a folder (hidden ones too), as paths; empty when there is none.
QStringList filesBelow(const QString& folder);
// Every file and folder below root, relative, sorted: folders end in "/", symbolic links are
// marked " (link)" and devices, FIFOs and sockets " (special)".
QStringList treeBelow(const QString& root);
// The source tree's root (for fixtures under tests/fixtures and samples/).
QString sourceDir();

// While it lives, no file written by this process may grow past `bytes`: as on a full disk, a
// write past the limit fails (EFBIG) and the program goes on.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    quint64 mOldLimit = 0;
    void (*mOldHandler)(int) = nullptr;
};

// Counts the times a file is opened (by anyone) while the object lives, as the kernel reports
// them (inotify); a look at the size or time of the file is no open.
class OpenCounter {
public:
    explicit OpenCounter(const QString& path);
    ~OpenCounter();
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;
    int opens(); // so far

private:
    int mFd = -1;
    int mOpens = 0;
};

} // namespace duofolio::test
