// SPDX-License-Identifier: MIT
// close_viewer FOLDER: sends the close request that a taking-over viewer sends to the viewer
// registered in FOLDER (its runtime folder's "duofolio"). A viewer answers only its own user,
// so a test that runs the viewer as another user runs this as that user too. Exits with 0
// when the request was delivered.
#include "app/AppEntry.h"
#include "platform/WindowRegistry.h"

#include <QFile>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const QString window
        = duofolio::WindowRegistry::findWindow(duofolio::kMainWindowTitle, QFile::decodeName(argv[1]));
    return !window.isEmpty() && duofolio::WindowRegistry::postClose(window) ? 0 : 1;
}
