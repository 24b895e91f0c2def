// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/SourceHooks.h"
#include "support/TestSupport.h"
#include "ui/TForm1.h"

#include <QDir>
#include <QStringList>
#include <memory>

namespace duofolio::test {

// The main window as started from a program in dir/app, so that its settings file and work
// folders lie in the scratch folder (the program's folder must exist, or they would go to the
// user's folders), shown: start-up runs and opens the arguments.
// `hooks` stand in for what the books opened meet (held background work, a small disk).
inline std::unique_ptr<TForm1> showFormIn(
    const ScratchDir& dir, const QStringList& args, const SourceHooks& hooks = {})
{
    auto shown = std::make_unique<TForm1>();
    QDir().mkpath(dir.file("app"));
    shown->exePath = dir.file("app/duofolio");
    shown->args = args;
    shown->setSourceHooks(hooks);
    shown->show();
    return shown;
}

} // namespace duofolio::test
