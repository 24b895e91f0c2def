// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the viewer's side of the unpacking helper's protocol, as a listing
// and as an unpacking pass, in pieces of the sizes the first byte chooses: whatever a broken or
// hostile helper sends, the viewer reads it without a fault, believes no page it cannot see
// whole in the private folder, and makes an error text of any failure it names.
#include "catalogue/FileDescriptor.h"
#include "catalogue/HelperReport.h"
#include "catalogue/ZipCatalogue.h"

#include <QFile>
#include <QString>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A private folder holding the files a well-behaved helper would have written for the first
// pages, so that kept pages can be believed too.
const QString& folder()
{
    static const QString dir = [] {
        char pattern[] = "/tmp/protocol-fuzz-XXXXXX";
        if (!mkdtemp(pattern))
            abort();
        for (const char* name : { "000000.jpg", "000001.png", "000002.jpg" }) {
            QFile file(QString::fromLocal8Bit(pattern) + u'/' + QLatin1String(name));
            if (!file.open(QIODevice::WriteOnly) || file.write("12345") != 5)
                abort();
        }
        return QString::fromLocal8Bit(pattern);
    }();
    return dir;
}

void check(const duofolio::HelperReport& report, bool unpack)
{
    for (size_t i = 0; i < report.pages().size(); ++i) {
        const duofolio::UnpackedPage& page = report.pages()[i];
        if (!duofolio::ZipCatalogue::isImageName(page.name) || page.file != duofolio::HelperReport::keptPath(folder(), int(i), page.name))
            abort();
        struct stat st;
        if (unpack
            && (lstat(QFile::encodeName(page.file).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != page.size))
            abort(); // a page believed that is not there whole
    }
    if (report.state() == duofolio::HelperReport::State::Failed
        && duofolio::HelperReport::messageOf(report.failure(), QStringLiteral("/books/a.cbr")).isEmpty())
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = size_t(data[0]) + 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    static const duofolio::Fd folderFd(::open(QFile::encodeName(folder()).constData(), O_RDONLY | O_DIRECTORY));
    for (const bool unpack : { false, true }) {
        duofolio::HelperReport report(unpack ? duofolio::HelperReport::Mode::Unpack : duofolio::HelperReport::Mode::List,
            folder(), unpack ? folderFd.get() : -1, 1000);
        for (size_t at = 0; at < length; at += piece) {
            report.feed(bytes + at, std::min(piece, length - at));
            report.takeNewPages();
        }
        report.end();
        check(report, unpack);
    }
    return 0;
}
