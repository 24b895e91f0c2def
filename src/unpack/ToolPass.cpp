// SPDX-License-Identifier: MIT
#include "unpack/ToolPass.h"

#include "unpack/LsarListing.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <libdeflate.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace duofolio::unpack {

namespace {

const char kUnar[] = "/usr/bin/unar";
const char kLsar[] = "/usr/bin/lsar";
const char kSevenZip[] = "/usr/bin/7zz";
// A listing larger than this is refused (lsar repeats a solid stream's parts under each entry).
constexpr size_t kMaxListing = size_t(256) << 20;
constexpr size_t kMaxMessage = 2048;

// Runs a tool with a fixed argument list, no shell, its input empty and its output handed to
// `sink` as it comes; its complaints (standard error) are kept for a failure's detail. The
// tool sees the archive's descriptors and nothing of the private folder. Returns its exit
// status (-1 when it could not be started, 128 + signal when a signal ended it).
int runTool(const std::vector<std::string>& args, const std::function<bool(const char*, size_t)>& sink,
    std::string& message)
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return -1;
    const int errors = ::memfd_create("tool-errors", MFD_CLOEXEC);
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    char* envp[] = { const_cast<char*>("PATH=/usr/bin:/bin"), const_cast<char*>("HOME=/nonexistent"),
        const_cast<char*>("LANG=C.UTF-8"), const_cast<char*>("LC_ALL=C.UTF-8"), nullptr };
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(out[0]);
        ::close(out[1]);
        if (errors >= 0)
            ::close(errors);
        return -1;
    }
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(out[1], 1) < 0 || ::dup2(errors >= 0 ? errors : null, 2) < 0)
            ::_exit(127);
        ::close(kFolderFd); // the tool never sees the private folder
        ::signal(SIGPIPE, SIG_DFL);
        ::execve(argv[0], argv.data(), envp);
        ::_exit(127);
    }
    ::close(out[1]);
    static char buffer[1 << 20];
    bool reading = true;
    const auto end = [&] {
        ::close(out[0]);
        if (!reading)
            ::kill(pid, SIGKILL);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return status;
    };
    try {
        while (reading) {
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            reading = sink(buffer, size_t(n));
        }
    } catch (...) {
        reading = false;
        end();
        if (errors >= 0)
            ::close(errors);
        throw;
    }
    const int status = end();
    if (errors >= 0) {
        char text[kMaxMessage];
        const ssize_t n = ::pread(errors, text, sizeof text, 0);
        if (n > 0)
            message.assign(text, size_t(n));
        ::close(errors);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The last line of a tool's complaint that says something.
std::string lastLine(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    const size_t cut = text.find_last_of('\n');
    return cut == std::string::npos ? text : text.substr(cut + 1);
}

} // namespace

ToolPass::ToolPass(Tool tool, const HelperOptions& options, PageOutput& out)
    : mTool(tool)
    , mOptions(options)
    , mOut(out)
{
}

bool ToolPass::available(Tool tool)
{
    if (tool == Tool::Unar)
        return ::access(kUnar, X_OK) == 0 && ::access(kLsar, X_OK) == 0;
    return ::access(kSevenZip, X_OK) == 0;
}

std::string ToolPass::archivePath() const
{
    // A path of our own making, beginning with "/": never an option, never a wildcard, and
    // a multi-volume archive's other parts are found beside it.
    if (!mOptions.volumeName.empty())
        return "/proc/self/fd/" + std::to_string(kVolumesFd) + "/" + mOptions.volumeName;
    return "/proc/self/fd/" + std::to_string(kArchiveFd);
}

bool ToolPass::list()
{
    mEntries.clear();
    return mTool == Tool::Unar ? listUnar() : listSevenZip();
}

bool ToolPass::listUnar()
{
    std::string json;
    const int status = runTool({ kLsar, "-j", "-nr", "--", archivePath() },
        [&](const char* data, size_t size) {
            json.append(data, size);
            return json.size() <= kMaxListing;
        },
        mMessage);
    if (status != 0 || json.size() > kMaxListing)
        return false;
    const auto listed = parseLsarListing(json);
    if (!listed)
        return false;
    for (const LsarEntry& e : *listed) {
        Entry entry;
        entry.name = e.name;
        entry.size = e.size;
        entry.index = e.index;
        entry.hasCrc = e.crc.has_value();
        entry.crc = e.crc.value_or(0);
        entry.encrypted = e.encrypted;
        entry.data = !e.directory && !e.link;
        entry.picture = entry.data && !e.name.empty() && e.name.back() != '/' && mOut.pictureExtension(e.name);
        mEntries.push_back(std::move(entry));
    }
    return true;
}

bool ToolPass::listSevenZip()
{
    std::string text;
    const int status = runTool({ kSevenZip, "l", "-slt", "-ba", "-sccUTF-8", "-spd", "-p", "--", archivePath() },
        [&](const char* data, size_t size) {
            text.append(data, size);
            return text.size() <= kMaxListing;
        },
        mMessage);
    if (status != 0 || text.size() > kMaxListing)
        return false;
    // Blocks of "Key = value" lines, one per entry, each beginning with its "Path".
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t eq = line.find(" = ");
        const std::string key = eq == std::string::npos ? line : line.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 3);
        if (key == "Path") {
            mEntries.push_back(Entry { value });
            mEntries.back().index = int64_t(mEntries.size()) - 1;
            mEntries.back().data = true;
            continue;
        }
        if (mEntries.empty() || eq == std::string::npos)
            continue;
        Entry& e = mEntries.back();
        if (key == "Size") {
            e.size = std::strtoull(value.c_str(), nullptr, 10);
        } else if (key == "CRC" && !value.empty()) {
            e.hasCrc = true;
            e.crc = uint32_t(std::strtoul(value.c_str(), nullptr, 16));
        } else if (key == "Encrypted") {
            e.encrypted = value == "+";
        } else if (key == "Folder") {
            e.data = e.data && value != "+";
        } else if (key == "Attributes") {
            // "D" among the Windows attributes, or a Unix mode of a folder or a link.
            const std::string windows = value.substr(0, value.find(' '));
            const size_t modeAt = value.find(' ');
            const char type = modeAt == std::string::npos || modeAt + 1 >= value.size() ? '-' : value[modeAt + 1];
            if (windows.find('D') != std::string::npos || type == 'd')
                e.data = false;
            if (type == 'l')
                e.data = false, e.picture = false, e.hasCrc = false, e.crc = 0, e.index = -e.index - 1;
        }
    }
    for (Entry& e : mEntries)
        e.picture = e.data && mOut.pictureExtension(e.name).has_value();
    return true;
}

std::vector<std::string> ToolPass::pictureNames() const
{
    std::vector<std::string> names;
    for (const Entry& e : mEntries)
        if (e.picture)
            names.push_back(e.name);
    return names;
}

bool ToolPass::isEncrypted(size_t index) const
{
    size_t seen = 0;
    for (const Entry& e : mEntries)
        if (e.picture && seen++ == index)
            return e.encrypted;
    return false;
}

void ToolPass::run(size_t first)
{
    if (mOptions.mode == HelperOptions::Mode::List) {
        size_t seen = 0;
        for (const Entry& e : mEntries)
            if (e.picture && seen++ >= first)
                mOut.listed(e.name, int64_t(e.size));
        return;
    }
    unpack(first);
}

void ToolPass::unpack(size_t first)
{
    // The pages wanted, and the stream's layout: which entries' bytes come, in order.
    std::vector<const Entry*> stream;
    const Entry* encrypted = nullptr; // the first page unar would stop at
    size_t seen = 0;
    std::vector<std::string> args;
    if (mTool == Tool::Unar) {
        args = { kUnar, "-q", "-nr", "-k", "skip", "-o", "-", "-i", "--", archivePath() };
        for (const Entry& e : mEntries) {
            if (!e.picture || seen++ < first)
                continue;
            if (e.encrypted) {
                encrypted = &e; // asked for, it would stop the stream; the pages before it come
                break;
            }
            args.push_back(std::to_string(e.index));
            stream.push_back(&e);
        }
        // Extracted in the archive's order, whatever order the indexes are given in.
        std::sort(stream.begin(), stream.end(), [](const Entry* x, const Entry* y) { return x->index < y->index; });
    } else {
        args = { kSevenZip, "x", "-so", "-bd", "-y", "-sccUTF-8", "-spd", "-p", "--", archivePath() };
        for (const Entry& e : mEntries)
            if (e.data)
                stream.push_back(&e);
    }
    // Cuts the stream into the entries' bytes by the listed sizes.
    size_t current = 0;
    uint64_t inEntry = 0;
    uint32_t crc = 0;
    size_t pictureSeen = 0; // picture entries met in the stream (7zz sends them all)
    bool open = false;
    const auto keepsThis = [&](const Entry& e) {
        if (!e.picture)
            return false;
        return mTool == Tool::Unar || pictureSeen >= first;
    };
    const auto startEntry = [&] {
        while (current < stream.size() && stream[current]->size == 0) {
            const Entry& e = *stream[current];
            if (keepsThis(e)) {
                mOut.begin(e.name, *mOut.pictureExtension(e.name), 0, {});
                mOut.finish(0);
            }
            pictureSeen += e.picture ? 1 : 0;
            ++current;
        }
        if (current >= stream.size())
            return;
        const Entry& e = *stream[current];
        inEntry = 0;
        crc = 0;
        open = keepsThis(e);
        if (open) {
            if (e.encrypted)
                throw Failure { Cause::EncryptedEntry, e.name };
            mOut.begin(e.name, *mOut.pictureExtension(e.name), int64_t(e.size), {});
        }
    };
    const auto endEntry = [&] {
        const Entry& e = *stream[current];
        if (e.hasCrc && crc != e.crc && (open || mTool == Tool::Unar))
            throw Failure { Cause::DamagedEntry, e.name, "CRC error" };
        if (open)
            mOut.finish(int64_t(e.size));
        pictureSeen += e.picture ? 1 : 0;
        open = false;
        ++current;
        startEntry();
    };
    startEntry();
    if (mTool == Tool::Unar && stream.empty()) {
        // Nothing to ask for (unar given no index would send every entry).
        if (encrypted)
            throw Failure { Cause::EncryptedEntry, encrypted->name };
        return;
    }
    const int status = runTool(args,
        [&](const char* data, size_t size) {
            while (size > 0) {
                if (current >= stream.size())
                    throw Failure { Cause::DamagedEntry, {}, "more data than listed" };
                const Entry& e = *stream[current];
                const size_t part = size_t(std::min<uint64_t>(size, e.size - inEntry));
                crc = libdeflate_crc32(crc, data, part);
                if (open) {
                    // The ratio is taken against the whole archive: a tool does not tell how
                    // much of the archive each entry took.
                    if (inEntry + part > mOptions.ratioFloor
                        && (inEntry + part) / std::max<uint64_t>(mOptions.archiveSize, 1) > mOptions.maxRatio)
                        throw Failure { Cause::Ratio, e.name, {}, inEntry + part, mOptions.archiveSize };
                    mOut.write(data, part, inEntry);
                }
                inEntry += part;
                data += part;
                size -= part;
                if (inEntry == e.size)
                    endEntry();
            }
            return true;
        },
        mMessage);
    if (current < stream.size()) {
        const Entry& e = *stream[current];
        mOut.abandon();
        if (e.encrypted && (keepsThis(e)))
            throw Failure { Cause::EncryptedEntry, e.name };
        throw Failure { Cause::DamagedEntry, e.name,
            lastLine(mMessage).empty() ? "exit status " + std::to_string(status) : lastLine(mMessage) };
    }
    if (encrypted)
        throw Failure { Cause::EncryptedEntry, encrypted->name };
}

} // namespace duofolio::unpack
