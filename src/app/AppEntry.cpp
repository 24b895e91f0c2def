// SPDX-License-Identifier: MIT
#include "app/AppEntry.h"

#include "display/PageLoader.h"
#include "platform/InstanceGuard.h"
#include "platform/Services.h"
#include "platform/WindowRegistry.h"
#include "setup/StartupRules.h"
#include "ui/TForm1.h"
#include "ui/TForm2.h"
#include "ui/TForm3.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace duofolio {

QString mainWindowTitle()
{
    return QCoreApplication::translate("AppEntry", kMainWindowTitleText);
}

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

const char kUsage[] = "Usage: duofolio [FILE | FOLDER | ARCHIVE]\n"
                      "Shows two pages side by side as one picture, the way a book is read.\n"
                      "An image file opens with every image of its folder and sub-folders; a folder\n"
                      "opens with every image in it; an archive opens with the images it holds:\n"
                      "ZIP and CBZ (.zip .cbz), read without unpacking them, RAR and CBR (.rar .cbr),\n"
                      "7z and CB7 (.7z .cb7), tar and CBT (.tar .cbt), unpacked once when opened.\n"
                      "Without an argument the path shown last is opened again.\n"
                      "\n"
                      "  --help      show this text and exit\n"
                      "  --version   show the version and exit\n"
                      "\n"
                      "The settings file and the work folders temp and GAZO lie beside the program\n"
                      "when its folder can be written; otherwise in $XDG_CONFIG_HOME/duofolio,\n"
                      "$XDG_CACHE_HOME/duofolio and $XDG_DATA_HOME/duofolio.\n"
                      "\n"
                      "The window speaks English or Japanese: the first of the languages named by\n"
                      "LANGUAGE, LC_ALL, LC_MESSAGES and LANG that it has (Japanese for none, and in\n"
                      "the C locale), unless the settings file chooses with [ui] language=ja or en.\n";

// Creates the three windows, main window first, and runs the message loop until the main
// window has closed.
int runViewer(char* programName, const QStringList& args)
{
    // Qt reads options such as -style or -reverse from the arguments it is given; the viewer
    // takes no options, so Qt sees only the program name and a file called "-style" stays a file.
    int qtArgc = 1;
    char* qtArgv[] = { programName, nullptr };
    QApplication app(qtArgc, qtArgv);
    // The windows are made in the environment's language; the settings file's choice, read at
    // start-up, may change it.
    Translations::apply(UiLanguage::fromProcess());
    Services::installDefaults();
    configureImageLoading(); // before any worker thread loads a picture

    auto form1 = std::make_unique<TForm1>();
    Form1 = form1.get();
    form1->args = args;
    auto form3 = std::make_unique<TForm3>();
    Form3 = form3.get();
    auto form2 = std::make_unique<TForm2>();
    Form2 = form2.get();

    // Other viewers find this one by the main window's title as written, once start-up has set
    // a title, whichever language it shows.
    WindowRegistry registry(form1.get(), kMainWindowTitle);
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
    switch (StartupRules::infoRequest(args, QDir::currentPath())) {
    case StartupRules::InfoRequest::Help:
        std::fputs(kUsage, stdout); // in English, as the manual page
        return 0;
    case StartupRules::InfoRequest::Version:
        std::fputs("duofolio " DUOFOLIO_VERSION "\n", stdout);
        return 0;
    case StartupRules::InfoRequest::None:
        break;
    }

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
