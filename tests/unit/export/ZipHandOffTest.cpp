// SPDX-License-Identifier: MIT
#include "export/ZipHandOff.h"

#include "base/Error.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace duofolio;
using duofolio::test::ScratchDir;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A stream that gives `good` bytes and then fails, and counts the largest read asked for.
class FailingStream : public QIODevice {
public:
    explicit FailingStream(qint64 good)
        : mGood(good)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 largestRead = 0;

protected:
    qint64 readData(char* data, qint64 max) override
    {
        largestRead = std::max(largestRead, max);
        if (mGood == 0) {
            setErrorString("damaged entry");
            return -1;
        }
        const qint64 n = std::min(max, mGood);
        std::fill(data, data + n, 'z');
        mGood -= n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 mGood;
};

} // namespace

TEST(ZipHandOff, NameTakesOnlyTheEntryExtension)
{
    const QString base = QStringLiteral("/app/GAZO/ZIP関連付け用画像ファイル");
    struct Row {
        QString entry, path;
    } rows[] = {
        { "p001.png", base + ".png" },
        { "vol1/p001.JPG", base + ".JPG" },
        { "a.b/c", base },
        { "noext", base },
        { "../../../etc/x.jpg", base + ".jpg" },
        { "/abs/dir.d/..", base + "." },
        { "..\\..\\evil.bmp", base + ".bmp" },
        { "dir.png\\name", base },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry.toStdString());
        EXPECT_EQ(zipHandOffPath("/app/GAZO", row.entry), row.path);
    }
}

TEST(ZipHandOff, CopyIsByteExactAndReplacesThePreviousFile)
{
    ScratchDir dir;
    const QString target = dir.file("copy.png");
    test::writeBytes(target, QByteArray(5 * 1024 * 1024, 'o')); // longer than the new one
    QByteArray bytes(2 * kHandOffBufferSize + 12345, Qt::Uninitialized);
    QRandomGenerator rng(7);
    for (char& c : bytes)
        c = char(rng.generate());
    QBuffer source(&bytes);
    source.open(QIODevice::ReadOnly);
    copyStreamToFile(source, target);
    EXPECT_EQ(readAll(target), bytes);

    QByteArray empty;
    QBuffer none(&empty);
    none.open(QIODevice::ReadOnly);
    copyStreamToFile(none, target);
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_EQ(readAll(target), QByteArray());
}

TEST(ZipHandOff, ReadFailureKeepsThePreviousFile)
{
    ScratchDir dir;
    const QString target = dir.file("copy.jpg");
    test::writeBytes(target, "previous");
    FailingStream stream(kHandOffBufferSize + 10);
    try {
        copyStreamToFile(stream, target);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("damaged entry"));
    }
    EXPECT_EQ(readAll(target), QByteArray("previous"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "copy.jpg" });
    EXPECT_EQ(stream.largestRead, kHandOffBufferSize);
}
