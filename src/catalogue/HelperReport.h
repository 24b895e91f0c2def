// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/ArchiveUnpacker.h"

#include <QString>
#include <cstdint>
#include <string>

namespace duofolio {

// What a Failed report says; `cause` is one of unpack::Cause.
struct HelperFailure {
    int cause = 0;
    quint64 a = 0, b = 0;
    QString name, detail;
};

// Reads what the unpacking helper sends (catalogue/UnpackProtocol.h) and trusts none of it: a
// record of a type the mode does not expect, a length past the limit, a page whose name is no
// picture name or whose size passes the cap, a kept page whose file is not a regular file of
// that size in the private folder, a number out of range, or bytes after the end make the
// report Invalid. Names and texts are decoded leniently (invalid UTF-8 becomes U+FFFD).
class HelperReport {
public:
    enum class Mode { List, Unpack };
    enum class State { Running, Done, Failed, Invalid };

    using Failure = HelperFailure;

    // `folder` and `folderFd` are the private folder (folderFd -1: kept files are not looked
    // at); `maxEntry` the largest page allowed.
    HelperReport(Mode mode, const QString& folder, int folderFd, quint64 maxEntry);

    // Takes the next bytes; pages listed or kept are appended to pages(). Returns the state.
    State feed(const char* data, size_t size);
    // The stream ended: a report still Running becomes Invalid unless nothing at all came
    // (the helper died: the caller names that).
    State end();

    State state() const { return mState; }
    bool receivedAnything() const { return mReceived; }
    const std::vector<UnpackedPage>& pages() const { return mPages; }
    // Pages appended since the last call.
    std::vector<UnpackedPage> takeNewPages();
    const Failure& failure() const { return mFailure; }
    qint64 bytesRead() const { return mBytesRead; }
    int reader() const { return mReader; }
    QString invalidReason() const { return mInvalid; }

    // The error a failure stands for, naming the archive (and the entry).
    static QString messageOf(const HelperFailure& failure, const QString& archivePath);

    // The kept copy of page `index` named `entryName`: <folder>/<6-digit index><extension>.
    static QString keptPath(const QString& folder, int index, const QString& entryName);

private:
    void record(uint8_t type, const char* payload, size_t size);
    void invalid(const QString& why);

    Mode mMode;
    QString mFolder;
    int mFolderFd;
    quint64 mMaxEntry;
    State mState = State::Running;
    bool mReceived = false;
    std::string mPending; // bytes of a record not yet whole
    std::vector<UnpackedPage> mPages;
    size_t mTaken = 0;
    Failure mFailure;
    qint64 mBytesRead = 0;
    int mReader = -1;
    QString mInvalid;
};

} // namespace duofolio
