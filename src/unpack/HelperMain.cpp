// SPDX-License-Identifier: MIT
// duofolio-unpack: lists or unpacks one archive for the viewer, inside the viewer's sandbox.
// It reads the archive from descriptor 3 and writes pages only through descriptor 4, and
// tells the viewer what it did in records on its standard output (catalogue/UnpackProtocol.h).
#include "catalogue/ArchiveSignature.h"
#include "catalogue/UnpackProtocol.h"
#include "unpack/HelperOptions.h"
#include "unpack/LibarchivePass.h"
#include "unpack/PageOutput.h"
#include "unpack/Rar5Headers.h"
#include "unpack/ToolPass.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <sched.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace duofolio;
using namespace duofolio::unpack;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

void limit(int resource, uint64_t soft, uint64_t hard)
{
    const rlimit value { rlim_t(soft), rlim_t(hard) };
    ::setrlimit(resource, &value);
}

// The limits go on before any byte of the archive is read; the tools started later keep them.
void applyLimits(const HelperOptions& options)
{
    ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    // An address-space limit would stop AddressSanitizer's own reservations at once.
    if (!kSanitized)
        limit(RLIMIT_AS, options.maxMemory, options.maxMemory);
    limit(RLIMIT_CPU, options.maxCpuSeconds, options.maxCpuSeconds + 5);
    limit(RLIMIT_FSIZE, options.maxEntry + 1, options.maxEntry + 1);
    limit(RLIMIT_NOFILE, options.maxFiles, options.maxFiles);
    limit(RLIMIT_CORE, 0, 0);
    // A write past the file-size limit fails with EFBIG rather than ending the helper.
    ::signal(SIGXFSZ, SIG_IGN);
    ::signal(SIGPIPE, SIG_DFL);
}

// Without bubblewrap: no network where the kernel lets this process have a namespace of its
// own. True when it could.
bool isolateNetwork()
{
    if (::unshare(CLONE_NEWNET) == 0)
        return true;
    return ::unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0;
}

bool stopsEveryReader(Cause cause)
{
    return cause == Cause::TooLarge || cause == Cause::Ratio || cause == Cause::DiskShort
        || cause == Cause::WriteFailed || cause == Cause::TotalTooLarge || cause == Cause::OutOfMemory
        || cause == Cause::EncryptedArchive || cause == Cause::EncryptedEntry;
}

// Reads the rest with a tool after libarchive stopped at `failure`, when the tool lists the
// same pages before that point; otherwise libarchive's failure stands.
void continueWithTool(ToolPass::Tool tool, const HelperOptions& options, PageOutput& out,
    const std::vector<std::string>& done, const Failure& failure, const ArchiveSignature& signature)
{
    if (!options.fallbacks || stopsEveryReader(failure.cause) || !ToolPass::available(tool))
        throw failure;
    // A RAR header libarchive refuses goes to unar only when its checksum says it is whole:
    // unar reads past a damaged header, and a damaged one must stay refused.
    if (signature.isRar() && failure.cause != Cause::DamagedEntry
        && !rarHeadersSound(kArchiveFd, signature.offset, signature.kind == ArchiveSignature::Kind::Rar5))
        throw failure;
    ToolPass pass(tool, options, out);
    if (!pass.list())
        throw failure;
    const std::vector<std::string> names = pass.pictureNames();
    if (names.size() < done.size() || !std::equal(done.begin(), done.end(), names.begin()))
        throw failure;
    if (failure.cause == Cause::DamagedEntry && pass.isEncrypted(done.size()))
        throw Failure { Cause::EncryptedEntry, failure.name };
    try {
        pass.run(done.size());
    } catch (const Failure& second) {
        // Stopped where libarchive stopped: libarchive's words, unless the tool knows better.
        if (second.name == failure.name && second.cause == Cause::DamagedEntry)
            throw failure;
        throw;
    }
    out.done(tool == ToolPass::Tool::Unar ? Reader::Unar : Reader::SevenZip);
}

void pass(const HelperOptions& options, PageOutput& out)
{
    ArchiveSignature signature = ArchiveSignature::atStart(kArchiveFd);
    if (signature.kind == ArchiveSignature::Kind::None)
        signature = ArchiveSignature::inside(kArchiveFd, ArchiveSignature::Kind::None);
    if (signature.encryptedHeaders)
        throw Failure { Cause::EncryptedArchive };
    const bool rar = signature.isRar();
    const bool sevenZip = signature.kind == ArchiveSignature::Kind::SevenZip;
    const ToolPass::Tool tool = rar ? ToolPass::Tool::Unar : ToolPass::Tool::SevenZip;
    // What libarchive is known not to read goes to unar at once.
    if (rar && options.fallbacks && (signature.multiVolume || (signature.solid && signature.kind == ArchiveSignature::Kind::Rar4))
        && ToolPass::available(tool)) {
        ToolPass first(tool, options, out);
        if (first.list()) {
            first.run(0);
            out.done(Reader::Unar);
            return;
        }
    }
    LibarchivePass reader(options, out, signature);
    try {
        reader.run();
    } catch (const Failure& failure) {
        if (!rar && !sevenZip)
            throw;
        continueWithTool(tool, options, out, reader.names(), failure, signature);
        return;
    }
    out.done(Reader::Libarchive);
}

} // namespace

int main(int argc, char** argv)
{
    HelperOptions options;
    try {
        options = HelperOptions::parse(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "duofolio-unpack: %s\n", e.what());
        return 2;
    }
    // Names come out of libarchive in the locale's encoding: UTF-8, whatever the caller's was.
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "");
    applyLimits(options);
    const bool isolated = !options.isolate || isolateNetwork();
    // The probe tells whether the helper started at all and, asked to, left the network.
    if (options.mode == HelperOptions::Mode::Probe)
        return isolated ? 0 : 1;
    struct stat st;
    if (::fstat(kArchiveFd, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "duofolio-unpack: descriptor %d is no regular file\n", kArchiveFd);
        return 2;
    }
    options.archiveSize = uint64_t(st.st_size);
    PageOutput out(options);
    try {
        pass(options, out);
    } catch (const Failure& failure) {
        out.abandon();
        out.failed(failure);
    } catch (const std::bad_alloc&) {
        out.abandon();
        out.failed(Failure { Cause::OutOfMemory });
    }
    return 0;
}
