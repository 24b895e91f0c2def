// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <string>
#include <vector>

namespace duofolio {

// How the unpacking helper is kept from the rest of the machine. Everywhere it runs under
// resource limits (address space, CPU time, file size, open files) that it sets on itself
// before it reads a byte. Where bubblewrap is installed and the kernel lets it work, the
// helper also runs in namespaces of its own: no network, no other processes, a file system of
// /usr alone (and /etc's user and name-service lists, which unar's runtime reads), read-only,
// with a private /tmp; it reaches the archive and the private folder
// only through the descriptors it is given. Without bubblewrap, it leaves the network by a
// namespace of its own where the kernel allows that. The mode is found once per process.
class UnpackSandbox {
public:
    enum class Mode { Automatic, Bubblewrap, Namespaces, LimitsOnly };

    // The helper beside the running program (its executable's folder).
    static QString helperBesideProgram();
    // The mode this machine allows for `helper`, tried once and then remembered.
    static Mode probe(const QString& helper);
    // The command that starts the helper with `args` in `mode`.
    static std::vector<std::string> command(
        Mode mode, const QString& helper, const std::vector<std::string>& args);
    // One line for the About window: how archives are opened here.
    static QString describe(Mode mode);

    static constexpr const char* kBubblewrap = "/usr/bin/bwrap";
};

} // namespace duofolio
