// SPDX-License-Identifier: MIT
#include "unpack/LibarchivePass.h"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace duofolio::unpack {

namespace {

// Small reads keep the count of archive bytes read for a page close to the truth, which the
// ratio cap needs; the pages themselves are written as large blocks as the reader gives them.
constexpr size_t kReadBlock = size_t(256) << 10;
constexpr uint64_t kProgressStep = uint64_t(4) << 20;

std::string messageOf(archive* a)
{
    if (const char* text = archive_error_string(a))
        return text;
    const int err = archive_errno(a);
    return err > 0 ? std::strerror(err) : std::string();
}

bool endsWithSeparator(const std::string& name)
{
    return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

std::string nameOf(archive_entry* e)
{
    if (const char* utf8 = archive_entry_pathname_utf8(e))
        return utf8;
    if (const char* local = archive_entry_pathname(e))
        return local;
    return {};
}

} // namespace

// One libarchive reader over the archive's descriptor, read with pread from the archive's
// start (past a self-extracting program), so that two readers never share a file position.
struct LibarchivePass::Reader {
    int fd = kArchiveFd;
    int64_t base = 0;
    int64_t size = 0;
    int64_t pos = 0;
    uint64_t consumed = 0; // bytes handed to libarchive, ever
    std::unique_ptr<char[]> buffer { new char[kReadBlock] };
    archive* a = nullptr;

    explicit Reader(int64_t offset)
        : base(offset)
    {
        struct stat st;
        size = ::fstat(fd, &st) == 0 ? int64_t(st.st_size) - base : 0;
    }
    ~Reader()
    {
        if (a)
            archive_read_free(a);
    }

    static la_ssize_t read(archive* a, void* data, const void** out)
    {
        auto* r = static_cast<Reader*>(data);
        for (;;) {
            const ssize_t n = ::pread(r->fd, r->buffer.get(), kReadBlock, off_t(r->base + r->pos));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                archive_set_error(a, errno, "%s", std::strerror(errno));
                return -1;
            }
            r->pos += n;
            r->consumed += uint64_t(n);
            *out = r->buffer.get();
            return n;
        }
    }
    static la_int64_t seek(archive*, void* data, la_int64_t offset, int whence)
    {
        auto* r = static_cast<Reader*>(data);
        const int64_t from = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? r->pos : r->size;
        const int64_t to = from + offset;
        if (to < 0)
            return ARCHIVE_FATAL;
        r->pos = to;
        return to;
    }
    static la_int64_t skip(archive*, void* data, la_int64_t request)
    {
        auto* r = static_cast<Reader*>(data);
        const int64_t left = std::max<int64_t>(0, r->size - r->pos);
        const int64_t step = std::clamp<int64_t>(request, 0, left);
        r->pos += step;
        return step;
    }

    // Opens the archive; false when libarchive cannot (its message tells why).
    bool open()
    {
        a = archive_read_new();
        if (!a)
            throw std::bad_alloc();
        archive_read_support_format_rar(a);
        archive_read_support_format_rar5(a);
        archive_read_support_format_7zip(a);
        archive_read_support_format_tar(a);
        archive_read_set_callback_data(a, this);
        archive_read_set_read_callback(a, read);
        archive_read_set_seek_callback(a, seek);
        archive_read_set_skip_callback(a, skip);
        return archive_read_open1(a) == ARCHIVE_OK;
    }
};

LibarchivePass::LibarchivePass(const HelperOptions& options, PageOutput& out, const ArchiveSignature& signature)
    : mOptions(options)
    , mOut(out)
    , mSignature(signature)
{
}

void LibarchivePass::run()
{
    if (mSignature.kind == ArchiveSignature::Kind::Rar5)
        mRar5 = readRar5FileHeaders(kArchiveFd, mSignature.offset);
    Reader reader(mSignature.offset);
    if (!reader.open())
        throw Failure { Cause::CannotOpen, {}, messageOf(reader.a) };
    bool first = true;
    std::string previous;
    for (;;) {
        archive_entry* e = nullptr;
        const int r = archive_read_next_header(reader.a, &e);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
            if (first && archive_read_has_encrypted_entries(reader.a) > 0)
                throw Failure { Cause::EncryptedArchive, {}, messageOf(reader.a) };
            throw Failure { first ? Cause::CannotOpen : Cause::DamagedHeader, previous, messageOf(reader.a) };
        }
        first = false;
        const std::string name = nameOf(e);
        previous = name;
        entry(reader, e, name);
        if (reader.pos - int64_t(mReportedAt) >= int64_t(kProgressStep)) {
            mReportedAt = uint64_t(reader.pos);
            mOut.progress(mReportedAt);
        }
    }
}

void LibarchivePass::entry(Reader& reader, archive_entry* e, const std::string& name)
{
    // What our own reading of a RAR 5 header adds: encryption, and links libarchive misses.
    const Rar5FileHeader* rar5 = nullptr;
    if (mEntries < mRar5.size() && mRar5[mEntries].name == name)
        rar5 = &mRar5[mEntries];
    ++mEntries;
    if (archive_entry_symlink(e) || (rar5 && rar5->redirection >= 1 && rar5->redirection <= 3))
        return;
    const char* link = archive_entry_hardlink(e);
    if (rar5 && (rar5->redirection == 4 || rar5->redirection == 5))
        link = rar5->target.c_str();
    const int64_t size = archive_entry_size_is_set(e) ? int64_t(archive_entry_size(e)) : -1;
    const mode_t type = archive_entry_filetype(e);
    // An entry stored with no file-type bits (7z writers that keep only the permissions) is a
    // file unless its name says it is a folder.
    const bool regular = type == AE_IFREG || (type == 0 && !endsWithSeparator(name));
    if (!regular && !link)
        return;
    const std::optional<std::string> extension = mOut.pictureExtension(name);
    if (!extension)
        return;
    if (mOptions.mode == HelperOptions::Mode::List) {
        mOut.listed(name, size);
        mNames.push_back(name);
        return;
    }
    if (archive_entry_is_encrypted(e) || (rar5 && rar5->encrypted))
        throw Failure { Cause::EncryptedEntry, name };
    if (link && (size <= 0 || rar5))
        keepLinked(name, *extension, link);
    else
        keep(reader, name, *extension, size);
    mNames.push_back(name);
    mReportedAt = uint64_t(reader.pos);
    mOut.progress(mReportedAt);
}

void LibarchivePass::keep(Reader& reader, const std::string& name, const std::string& extension, int64_t size)
{
    mOut.begin(name, extension, size, [&reader] { return reader.consumed; });
    for (;;) {
        const void* data = nullptr;
        size_t got = 0;
        la_int64_t offset = 0;
        const int r = archive_read_data_block(reader.a, &data, &got, &offset);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK) {
            mOut.abandon();
            throw Failure { Cause::DamagedEntry, name, messageOf(reader.a) };
        }
        // Never more bytes than the header states (a reader looping on a reference it does not
        // know would write without end).
        if (offset < 0 || (size >= 0 && (uint64_t(offset) > uint64_t(size) || got > uint64_t(size) - uint64_t(offset)))) {
            mOut.abandon();
            throw Failure { Cause::DamagedEntry, name, "longer than its header states" };
        }
        mOut.write(data, got, uint64_t(offset));
        if (reader.pos - int64_t(mReportedAt) >= int64_t(kProgressStep)) {
            mReportedAt = uint64_t(reader.pos);
            mOut.progress(mReportedAt);
        }
    }
    mOut.finish(size);
}

void LibarchivePass::keepLinked(const std::string& name, const std::string& extension, const std::string& target)
{
    if (mOut.copyOfKept(name, extension, target))
        return;
    // The entry linked to was not a page (its name is no picture name): it is read again
    // from the archive by a reader of its own.
    Reader again(mSignature.offset);
    if (again.open()) {
        archive_entry* e = nullptr;
        while (archive_read_next_header(again.a, &e) == ARCHIVE_OK) {
            if (nameOf(e) != target)
                continue;
            if (archive_entry_filetype(e) != AE_IFREG || archive_entry_hardlink(e))
                break;
            keep(again, name, extension, archive_entry_size_is_set(e) ? int64_t(archive_entry_size(e)) : -1);
            return;
        }
    }
    throw Failure { Cause::DamagedEntry, name, "link to a missing entry: " + target };
}

} // namespace duofolio::unpack
