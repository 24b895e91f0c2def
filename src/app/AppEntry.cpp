// SPDX-License-Identifier: MIT
#include "app/AppEntry.h"

#include "display/PageLoader.h"
#include "platform/InstanceGuard.h"
#include "platform/Services.h"
#include "platform/WindowRegistry.h"
#include "ui/TForm1.h"
#include "ui/TForm2.h"
#include "ui/TForm3.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <memory>

namespace duofolio {

namespace {

// Ends the message loop once the main window has closed, even while the About window is
// still open: the viewer runs as long as its main window does.
class QuitWhenClosed : public QObject {
public:
    explicit QuitWhenClosed(QWidget* window)
        : QObject(window)
        , mWindow(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window's own closeEvent decides; once it has run, a closed window is hidden.
        if (watched == mWindow && event->type() == QEvent::Close)
            QTimer::singleShot(0, this, [this] {
                if (!mWindow->isVisible())
                    QCoreApplication::quit();
            });
        return false;
    }

private:
    QWidget* mWindow;
};

// The user's arguments exactly as given, program name excluded.
QStringList userArguments(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QFile::decodeName(argv[i]);
    return args;
}

// Creates the three windows, main window first, and runs the message loop until the main
// window has closed.
int runViewer(char* programName, const QStringList& args)
{
    // Qt reads options such as -style or -reverse from the arguments it is given; the viewer
    // takes no options, so Qt sees only the program name and a file called "-style" stays a file.
    int qtArgc = 1;
    char* qtArgv[] = { programName, nullptr };
    QApplication app(qtArgc, qtArgv);
    Services::installDefaults();
    configureImageLoading(); // before any worker thread loads a picture

    auto form1 = std::make_unique<TForm1>();
    Form1 = form1.get();
    form1->args = args;
    auto form3 = std::make_unique<TForm3>();
    Form3 = form3.get();
    auto form2 = std::make_unique<TForm2>();
    Form2 = form2.get();

    // Other viewers find this one by the main window's title, once start-up has set it.
    WindowRegistry registry(form1.get());
    new QuitWhenClosed(form1.get());

    form1->show();
    const int exitCode = app.exec();

    registry.unregister();
    Form2 = nullptr;
    Form3 = nullptr;
    return exitCode;
}

} // namespace

int runApplication(int argc, char** argv)
{
    const QStringList args = userArguments(argc, argv);

    InstanceGuard hMutex;
    if (hMutex.create(kGuardName) == InstanceGuard::Status::AlreadyExists) {
        const QString hPrevWnd = WindowRegistry::findWindow(kMainWindowTitle);
        if (hPrevWnd.isEmpty()) {
            // The holder shows no window (yet): nothing to forward to.
            hMutex.close();
            return 0;
        }
        if (args.isEmpty()) {
            WindowRegistry::setForeground(hPrevWnd);
            hMutex.close();
            return 0;
        }
        // Take-over: the running viewer closes on its own while this one starts. This process
        // keeps its handle for its whole run, so a later start finds it as the running viewer.
        WindowRegistry::postClose(hPrevWnd);
        const int exitCode = runViewer(argv[0], args);
        hMutex.close();
        return exitCode;
    }

    const int exitCode = runViewer(argv[0], args);
    if (hMutex.isOpen()) {
        hMutex.release();
        hMutex.close();
    }
    return exitCode;
}

} // namespace duofolio
