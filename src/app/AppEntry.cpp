// SPDX-License-Identifier: MIT
#include "app/AppEntry.h"

#include "platform/Services.h"

#include <QApplication>
#include <QWidget>

namespace duofolio {

int runApplication(int argc, char** argv)
{
    QApplication app(argc, argv);
    Services::installDefaults();
    QWidget window;
    window.show();
    return app.exec();
}

} // namespace duofolio
