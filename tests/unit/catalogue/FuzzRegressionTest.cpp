// SPDX-License-Identifier: MIT
// Inputs that once broke the reader (found by fuzz/zip_reader_fuzz) must now open, read and
// extract cleanly or fail with an Error.
#include "base/Error.h"
#include "catalogue/EntryExtractor.h"
#include "catalogue/ZipReader.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace duofolio;

TEST(ZipFuzzRegression, StoredCrashersFailCleanly)
{
    const QDir fixtures(test::sourceDir() + "/tests/fixtures/zip");
    const QStringList files = fixtures.entryList(QDir::Files, QDir::Name);
    test::ScratchDir dir;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        ZipReader reader;
        try {
            reader.open(fixtures.filePath(file));
        } catch (const Error&) {
            continue;
        }
        for (int i = 0; i < reader.count() && i < 64; ++i) {
            try {
                reader.readAll(i);
                const QString path = EntryExtractor::extract(reader, i, dir.path());
                EXPECT_TRUE(QFileInfo(path).absoluteFilePath().startsWith(dir.path()));
            } catch (const Error&) {
            }
        }
    }
}
