// SPDX-License-Identifier: MIT
// The desktop implementations of the platform services, and their registration.
#include "platform/DesktopWallpaperService.h"
#include "platform/Services.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QUrl>

namespace duofolio {
namespace {

// The window a box belongs to, so that it comes up over it: the active one, or, before the
// window system has activated any (at start), the first one shown.
QWidget* boxOwner()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowType() == Qt::Window)
            return window;
    return nullptr;
}

class QtDialogService : public DialogService {
public:
    int messageDialog(Kind kind, const QString& text, int buttons, int defaultButton) override
    {
        QMessageBox box(kind == Error ? QMessageBox::Critical : QMessageBox::Question,
            kind == Error ? QCoreApplication::translate("DialogService", "エラー")
                          : QCoreApplication::translate("DialogService", "確認"),
            text, QMessageBox::StandardButtons(buttons), boxOwner());
        box.setDefaultButton(QMessageBox::StandardButton(defaultButton));
        return box.exec();
    }
};

class QtClipboardService : public ClipboardService {
public:
    void setImage(const QImage& image) override { QGuiApplication::clipboard()->setImage(image); }
};

class QtCursorService : public CursorService {
public:
    void setCursor(Qt::CursorShape shape) override
    {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        mShape = shape;
        if (shape != Qt::ArrowCursor)
            QGuiApplication::setOverrideCursor(QCursor(shape));
    }
    Qt::CursorShape cursor() const override { return mShape; }

private:
    Qt::CursorShape mShape = Qt::ArrowCursor;
};

// "ALL|*.*|.jpg|*.jpg|" becomes "ALL (*.*);;.jpg (*.jpg)": Qt's filter form.
QStringList qtFilters(const QString& filter)
{
    const QStringList parts = filter.split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(';', ' '));
    return filters;
}

class QtFileDialogService : public FileDialogService {
public:
    Answer openFile(const Request& request) override { return run(request, QFileDialog::AcceptOpen); }
    Answer saveFile(const Request& request) override { return run(request, QFileDialog::AcceptSave); }
    QString pickFolder(const QString& title, const QString& directory) override
    {
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, directory);
    }

private:
    static Answer run(const Request& request, QFileDialog::AcceptMode mode)
    {
        QFileDialog dialog(QApplication::activeWindow(), request.title, request.directory);
        dialog.setAcceptMode(mode);
        dialog.setFileMode(
            mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        const QStringList filters = qtFilters(request.filter);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            dialog.selectNameFilter(filters.value(request.filterIndex - 1, filters.first()));
        }
        if (!request.defaultExtension.isEmpty())
            dialog.setDefaultSuffix(request.defaultExtension);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
        Answer answer;
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return answer;
        answer.path = dialog.selectedFiles().first();
        answer.filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
        return answer;
    }
};

class DesktopShellService : public ShellService {
public:
    // xdg-open underneath on Linux; what it returns is not looked at.
    void openFile(const QString& path) override { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
};

} // namespace

void Services::installDefaults()
{
    static QtDialogService dialogService;
    static QtClipboardService clipboardService;
    static QtCursorService cursorService;
    static QtFileDialogService fileDialogService;
    static DesktopShellService shellService;
    static ProcessRunner runner;
    static DesktopWallpaperService wallpaperService(runner);
    setDialog(&dialogService);
    setClipboard(&clipboardService);
    setCursor(&cursorService);
    setFileDialog(&fileDialogService);
    setShell(&shellService);
    setWallpaper(&wallpaperService);
}

} // namespace duofolio
