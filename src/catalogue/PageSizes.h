// SPDX-License-Identifier: MIT
#pragma once

#include <QSize>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace duofolio {

// The shown sizes of a book's pages, by their place in the book's order, as they become known:
// read from a picture's headers (in the background) or taken from a decode. A header's size
// stands over a decode's, which is bounded and so only keeps the shape. Shared by the book's
// source, its background work and the page model's reads; every member may be called from any
// thread.
class PageSizes {
public:
    enum Origin : uint8_t { Unknown, Decoded, Header };

    // `count` pages, none known.
    void reset(int count);
    // Notes the size of the page at `slot`; true when it is news: the first size known of the
    // page, or one that changes whether it is wider than tall.
    bool note(int slot, QSize size, Origin origin);
    std::optional<QSize> at(int slot) const;
    // Whether each page is known to be wider than tall.
    std::vector<bool> wide() const;
    // Goes up each time a page's shape (wider than tall, or not) changes, from 0: the one thing
    // the pairing of pages asks.
    quint64 revision() const { return mRevision.load(); }

private:
    mutable std::mutex mMutex;
    std::vector<QSize> mSizes;
    std::vector<Origin> mOrigins;
    std::atomic<quint64> mRevision { 0 };
};

} // namespace duofolio
