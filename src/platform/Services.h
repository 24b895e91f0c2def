// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <Qt>

namespace duofolio {

// Modal message boxes. Buttons and answers use QMessageBox's StandardButton values.
class DialogService {
public:
    enum Kind { Confirmation, Error };
    virtual ~DialogService() = default;
    // Shows text with the given buttons and default button; returns the button pressed.
    virtual int messageDialog(Kind kind, const QString& text, int buttons, int defaultButton) = 0;
};

class ClipboardService {
public:
    virtual ~ClipboardService() = default;
    virtual void setImage(const QImage& image) = 0;
};

// The application-wide mouse cursor (busy or normal).
class CursorService {
public:
    virtual ~CursorService() = default;
    virtual void setCursor(Qt::CursorShape shape) = 0;
    virtual Qt::CursorShape cursor() const = 0;
};

// Open, save and folder dialogs. An empty result means the user cancelled.
class FileDialogService {
public:
    struct Request {
        QString title;
        QString directory;
        QString fileName;
        QString filter; // "name|patterns|name|patterns|..." as the window keeps it
        int filterIndex = 1; // 1-based, as the window keeps it
        QString defaultExtension; // without the dot
    };
    struct Answer {
        QString path; // empty when cancelled
        int filterIndex = 1;
    };
    virtual ~FileDialogService() = default;
    virtual Answer openFile(const Request& request) = 0;
    virtual Answer saveFile(const Request& request) = 0;
    virtual QString pickFolder(const QString& title, const QString& directory) = 0;
};

// Opens a file in the program the desktop associates with its type. Failures are silent.
class ShellService {
public:
    virtual ~ShellService() = default;
    virtual void openFile(const QString& path) = 0;
};

// Makes a picture file the desktop wallpaper. Failures are silent.
class WallpaperService {
public:
    virtual ~WallpaperService() = default;
    virtual void setWallpaper(const QString& path) = 0;
};

// The process-wide service registry: the one place every platform service is looked up. A
// service that is not registered is "not offered": its getter returns nullptr and the caller
// does without it. The application registers the desktop implementations at start; tests
// register fakes. The registry does not own the services.
class Services {
public:
    static DialogService* dialog() { return sDialog; }
    static ClipboardService* clipboard() { return sClipboard; }
    static CursorService* cursor() { return sCursor; }
    static FileDialogService* fileDialog() { return sFileDialog; }
    static ShellService* shell() { return sShell; }
    static WallpaperService* wallpaper() { return sWallpaper; }

    static void setDialog(DialogService* s) { sDialog = s; }
    static void setClipboard(ClipboardService* s) { sClipboard = s; }
    static void setCursor(CursorService* s) { sCursor = s; }
    static void setFileDialog(FileDialogService* s) { sFileDialog = s; }
    static void setShell(ShellService* s) { sShell = s; }
    static void setWallpaper(WallpaperService* s) { sWallpaper = s; }

    // Registers the desktop implementations: message boxes, clipboard, cursor and file dialogs
    // through Qt, shell open through QDesktopServices, the wallpaper through the desktop's tool.
    static void installDefaults();

private:
    static inline DialogService* sDialog = nullptr;
    static inline ClipboardService* sClipboard = nullptr;
    static inline CursorService* sCursor = nullptr;
    static inline FileDialogService* sFileDialog = nullptr;
    static inline ShellService* sShell = nullptr;
    static inline WallpaperService* sWallpaper = nullptr;
};

} // namespace duofolio
