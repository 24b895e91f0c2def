// SPDX-License-Identifier: MIT
#include "catalogue/HelperReport.h"

#include "catalogue/FileDescriptor.h"
#include "catalogue/UnpackProtocol.h"
#include "support/TestSupport.h"

#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>

using namespace duofolio;
using namespace duofolio::test;
namespace proto = duofolio::unpack;

namespace {

std::string u64(uint64_t v)
{
    std::string out;
    proto::putU64(out, v);
    return out;
}

std::string listed(const std::string& name, uint64_t size = 10)
{
    return proto::record(proto::Record::Listed, u64(size) + name);
}

std::string kept(const std::string& name, uint64_t size)
{
    return proto::record(proto::Record::Kept, u64(size) + name);
}

std::string failed(uint8_t cause, const std::string& name, const std::string& detail, uint64_t a = 0, uint64_t b = 0)
{
    std::string payload(1, char(cause));
    payload += u64(a) + u64(b);
    payload.push_back(char(name.size() & 0xff));
    payload.push_back(char(name.size() >> 8));
    return proto::record(proto::Record::Failed, payload + name + detail);
}

std::string done(uint8_t reader = 0)
{
    return proto::record(proto::Record::Done, std::string(1, char(reader)));
}

struct StreamCase {
    const char* label;
    std::string bytes;
    HelperReport::State state;
    int pages;
};

// What the helper may send in list mode, and what the report makes of it: only a whole,
// well-formed report of picture pages is believed.
TEST(HelperReport, BelievesOnlyAWellFormedListing)
{
    const StreamCase cases[] = {
        { "two pages", listed("a/1.jpg") + listed("2.png") + done(), HelperReport::State::Done, 2 },
        { "no page", done(1), HelperReport::State::Done, 0 },
        { "progress between", listed("1.jpg") + proto::record(proto::Record::Progress, u64(99)) + done(),
            HelperReport::State::Done, 1 },
        { "a failure", listed("1.jpg") + failed(2, "1.jpg", "bad header"), HelperReport::State::Failed, 1 },
        { "not a picture", listed("notes.txt") + done(), HelperReport::State::Invalid, 0 },
        { "upper-case extension", listed("A.JPG") + done(), HelperReport::State::Invalid, 0 },
        { "kept in list mode", kept("1.jpg", 3) + done(), HelperReport::State::Invalid, 0 },
        { "unknown record", proto::record(proto::Record('Z'), "x") + done(), HelperReport::State::Invalid, 0 },
        { "record too long", std::string("L\xff\xff\xff\x7f", 5) + "abc", HelperReport::State::Invalid, 0 },
        { "short page record", proto::record(proto::Record::Listed, "1234") + done(), HelperReport::State::Invalid, 0 },
        { "bytes after the end", done() + listed("1.jpg"), HelperReport::State::Invalid, 0 },
        { "cut short", listed("1.jpg") + listed("2.jpg").substr(0, 7), HelperReport::State::Invalid, 1 },
        { "no end", listed("1.jpg"), HelperReport::State::Invalid, 1 },
        { "a cause out of range", failed(0, "x.jpg", ""), HelperReport::State::Invalid, 0 },
        { "a cause past the last", failed(99, "x.jpg", ""), HelperReport::State::Invalid, 0 },
        { "a name past the record", proto::record(proto::Record::Failed, std::string(17, '\1') + "\xff\xff"),
            HelperReport::State::Invalid, 0 },
        { "a reader out of range", done(7), HelperReport::State::Invalid, 0 },
        { "bad progress", proto::record(proto::Record::Progress, "123") + done(), HelperReport::State::Invalid, 0 },
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Fed whole, and a byte at a time: the records may come in any pieces.
        for (const bool bytewise : { false, true }) {
            HelperReport report(HelperReport::Mode::List, "/private", -1, 1000);
            if (bytewise)
                for (const char b : c.bytes)
                    report.feed(&b, 1);
            else
                report.feed(c.bytes.data(), c.bytes.size());
            EXPECT_EQ(report.end(), c.state);
            EXPECT_EQ(int(report.pages().size()), c.pages);
        }
    }
}

TEST(HelperReport, ReadsAFailureAndDecodesNamesLeniently)
{
    HelperReport report(HelperReport::Mode::List, "/private", -1, 1000);
    const std::string name = "\xe7\xac\xac" "1.jpg"; // 第1.jpg
    const std::string bytes = listed(name) + listed("bad\xff.png") + failed(6, "big.jpg", "why", 5000, 1000);
    ASSERT_EQ(report.feed(bytes.data(), bytes.size()), HelperReport::State::Failed);
    ASSERT_EQ(report.pages().size(), 2u);
    EXPECT_EQ(report.pages()[0].name, QStringLiteral("第1.jpg"));
    EXPECT_EQ(report.pages()[0].file, QStringLiteral("/private/000000.jpg"));
    EXPECT_EQ(report.pages()[1].name, QString::fromUtf8("bad\xef\xbf\xbd.png"));
    EXPECT_EQ(report.pages()[1].file, QStringLiteral("/private/000001.png"));
    EXPECT_EQ(report.failure().cause, int(proto::Cause::TooLarge));
    EXPECT_EQ(report.failure().name, QStringLiteral("big.jpg"));
    EXPECT_EQ(report.failure().detail, QStringLiteral("why"));
    EXPECT_EQ(report.failure().a, 5000u);
    EXPECT_EQ(report.failure().b, 1000u);
}

// A kept page is believed only when its file is in the private folder: a regular file (never a
// link) of the size told, and no larger than the cap.
TEST(HelperReport, KeptPagesMustBeInThePrivateFolder)
{
    ScratchDir dir;
    const QString folder = dir.file("private");
    writeBytes(folder + "/000000.jpg", "12345");
    writeBytes(folder + "/000001.png", "123");
    writeBytes(dir.file("outside.jpg"), "12345");
    ASSERT_TRUE(QFile::link(dir.file("outside.jpg"), folder + "/000002.jpg"));
    Fd fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY));
    ASSERT_GE(fd.get(), 0);

    const StreamCase cases[] = {
        { "whole", kept("a.jpg", 5) + kept("b.png", 3) + done(), HelperReport::State::Done, 2 },
        { "size differs", kept("a.jpg", 4) + done(), HelperReport::State::Invalid, 0 },
        { "missing", kept("a.jpg", 5) + kept("b.png", 3) + kept("c.png", 1) + done(), HelperReport::State::Invalid, 2 },
        { "a link", kept("a.jpg", 5) + kept("b.png", 3) + kept("c.jpg", 5) + done(), HelperReport::State::Invalid, 2 },
        { "listed in unpack mode", listed("a.jpg") + done(), HelperReport::State::Invalid, 0 },
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.label);
        HelperReport report(HelperReport::Mode::Unpack, folder, fd.get(), 1000);
        report.feed(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(report.end(), c.state);
        EXPECT_EQ(int(report.pages().size()), c.pages);
    }
    // Past the cap, even when the file is there.
    const QString big = dir.file("big");
    writeBytes(big + "/000000.jpg", QByteArray(2000, 'x'));
    Fd bigFd(::open(QFile::encodeName(big).constData(), O_RDONLY | O_DIRECTORY));
    HelperReport capped(HelperReport::Mode::Unpack, big, bigFd.get(), 1000);
    const std::string bytes = kept("d.jpg", 2000) + done();
    capped.feed(bytes.data(), bytes.size());
    EXPECT_EQ(capped.end(), HelperReport::State::Invalid);
}

} // namespace
