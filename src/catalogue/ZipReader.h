// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/UnpackLimits.h"
#include "catalogue/ZipEntry.h"

#include <QHash>
#include <QIODevice>
#include <QString>
#include <memory>
#include <vector>

namespace duofolio {

class ZipEntryStream;

// Reads a ZIP archive (PKWARE application note): the central directory, Zip64 records,
// entries stored, Deflate or Deflate64, with or without data descriptors, data in front of the
// archive (a self-extractor stub). Every read checks the entry's CRC-32 and size. An archive
// whose entries overlap each other or the central directory (the layout of a zip bomb) is
// refused. Each reader has its own file handle, so several readers may
// have one archive open at once; the entry reads of one open reader may also run on several
// threads at once. Failures throw Error naming the archive or the entry and the reason.
class ZipReader {
public:
    ZipReader();
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    void open(const QString& path);
    // What one entry may cost, as for an unpacked archive: a read of an entry whose stated size
    // passes maxEntryBytes, or that past ratioFloorBytes has come out more than maxRatio times
    // the compressed bytes taken for it, throws the Error naming it that an unpacking pass
    // reports. The defaults until set; set before entries are read.
    void setLimits(const UnpackLimits& limits) { mLimits = limits; }
    const UnpackLimits& limits() const { return mLimits; }
    void close();
    bool isOpen() const { return mFd >= 0; }
    const QString& path() const { return mPath; }

    int count() const { return int(mEntries.size()); }
    const ZipEntry& entry(int index) const { return mEntries.at(size_t(index)); }
    const QString& name(int index) const { return entry(index).name; }

    // The first entry whose name equals `name` with ASCII letters compared without regard to
    // case; -1 when there is none.
    int indexOf(const QString& name) const;
    // As indexOf, but a missing name throws.
    int find(const QString& name) const;

    // The entry's uncompressed bytes, checked.
    QByteArray readAll(int index) const;
    QByteArray readAll(const QString& name) const { return readAll(find(name)); }
    // The entry's uncompressed bytes as a sequential device. A damaged entry makes read()
    // return -1 with errorString() naming the entry and the reason.
    std::unique_ptr<QIODevice> openStream(const QString& name) const;

    // For ZipEntryStream: reads raw bytes at an offset; throws when they are not all there.
    void readAt(uint64_t offset, void* buffer, size_t length) const;
    uint64_t fileSize() const { return mFileSize; }

private:
    // Reads every central header (through ZipDirectory), then checks the layout.
    void readDirectory();
    void checkLayout(uint64_t cdOffset, uint64_t cdEnd, const std::vector<uint64_t>& headerEnds);

    QString mPath;
    int mFd = -1;
    uint64_t mFileSize = 0;
    std::vector<ZipEntry> mEntries;
    QHash<QString, int> mLookup; // ASCII-lower-cased name -> first index
    UnpackLimits mLimits;
};

} // namespace duofolio
