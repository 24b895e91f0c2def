// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace duofolio {

// What an archive file is, read from its bytes rather than its name: a book named .cbr may be
// a ZIP, one named .cbz a 7z. Plain C++ on a file descriptor, so that the viewer and the
// sandboxed unpacking helper share it.
struct ArchiveSignature {
    enum class Kind { None, Zip, Rar4, Rar5, SevenZip, Tar };
    Kind kind = Kind::None;
    // Where the archive begins: past the program of a self-extracting archive, 0 otherwise.
    int64_t offset = 0;
    // For RAR: the main header's flags, where they could be read.
    bool solid = false;
    bool multiVolume = false;
    bool encryptedHeaders = false; // RAR 5: the headers themselves are encrypted

    // The kind whose signature stands at the file's start (ZIP, RAR, 7z, or a tar header with
    // a valid checksum); None when no archive signature is there.
    static ArchiveSignature atStart(int fd);
    // The archive inside a self-extracting program or behind another prefix: a RAR or 7z
    // signature within the first 16 MiB, or a ZIP whose end record closes the file. `rather`
    // breaks a tie between a ZIP's end and a RAR or 7z signature (the kind the name says).
    static ArchiveSignature inside(int fd, Kind rather);
    // atStart, then (with searchInside) inside when nothing stands at the start. Opens the path
    // without blocking: anything but a regular file is None.
    static ArchiveSignature ofFile(const std::string& path, bool searchInside, Kind rather = Kind::None);

    bool isArchive() const { return kind != Kind::None; }
    bool isRar() const { return kind == Kind::Rar4 || kind == Kind::Rar5; }
};

} // namespace duofolio
