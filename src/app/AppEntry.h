// SPDX-License-Identifier: MIT
#pragma once

namespace duofolio {

// The process entry: single-instance check, window creation, message loop. Returns the
// process's exit code.
int runApplication(int argc, char** argv);

} // namespace duofolio
