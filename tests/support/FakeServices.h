// SPDX-License-Identifier: MIT
// The platform services as tests see them: each fake records what it was asked and answers
// from what the test scripted. A fake is the registered service of its kind while it lives
// (so a test that declares none sees that service "not offered"); on destruction it leaves
// the registry empty, unless the test has registered something else meanwhile.
#pragma once

#include "platform/DesktopWallpaperService.h"
#include "platform/Services.h"

#include <QImage>
#include <QList>
#include <QMessageBox>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace duofolio::test {

// Message boxes. Each box is recorded, then whileOpen runs (what the user does while the box
// is up), then the box is answered: by the next scripted answer, else by the default button,
// or with answerYes by Yes (OK when the box has no Yes).
class FakeDialogs : public DialogService {
public:
    struct Box {
        Kind kind;
        QString text;
        int buttons;
        int defaultButton;
    };
    FakeDialogs() { Services::setDialog(this); }
    ~FakeDialogs() override
    {
        if (Services::dialog() == this)
            Services::setDialog(nullptr);
    }
    FakeDialogs(const FakeDialogs&) = delete;
    FakeDialogs& operator=(const FakeDialogs&) = delete;

    int messageDialog(Kind kind, const QString& text, int buttons, int defaultButton) override
    {
        boxes.append({ kind, text, buttons, defaultButton });
        if (whileOpen)
            whileOpen();
        if (!answers.isEmpty())
            return answers.takeFirst();
        if (answerYes)
            return (buttons & QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        return defaultButton;
    }

    QList<Box> boxes;
    QList<int> answers; // QMessageBox::StandardButton values, used in order
    bool answerYes = false;
    std::function<void()> whileOpen;
};

// Open, save and folder dialogs. Each request is recorded, then whileOpen runs, then the
// dialog answers with the next scripted path of its kind; none left is a cancel. The filter
// the dialog showed is the one it answers with.
class FakeFileDialogs : public FileDialogService {
public:
    FakeFileDialogs() { Services::setFileDialog(this); }
    ~FakeFileDialogs() override
    {
        if (Services::fileDialog() == this)
            Services::setFileDialog(nullptr);
    }
    FakeFileDialogs(const FakeFileDialogs&) = delete;
    FakeFileDialogs& operator=(const FakeFileDialogs&) = delete;

    Answer openFile(const Request& request) override
    {
        openRequests.append(request);
        return { answer(fileAnswers), request.filterIndex };
    }
    Answer saveFile(const Request& request) override
    {
        saveRequests.append(request);
        return { answer(saveAnswers), request.filterIndex };
    }
    QString pickFolder(const QString& title, const QString& directory) override
    {
        folderRequests.append({ title, directory });
        return answer(folderAnswers);
    }

    QStringList fileAnswers;
    QStringList saveAnswers;
    QStringList folderAnswers;
    std::function<void()> whileOpen; // runs while a dialog is open, before it answers
    QList<Request> openRequests;
    QList<Request> saveRequests;
    QList<QStringList> folderRequests; // title, directory

private:
    QString answer(QStringList& script)
    {
        if (whileOpen)
            whileOpen();
        return script.isEmpty() ? QString() : script.takeFirst();
    }
};

// The clipboard: every picture put on it, in order.
class FakeClipboard : public ClipboardService {
public:
    FakeClipboard() { Services::setClipboard(this); }
    ~FakeClipboard() override
    {
        if (Services::clipboard() == this)
            Services::setClipboard(nullptr);
    }
    FakeClipboard(const FakeClipboard&) = delete;
    FakeClipboard& operator=(const FakeClipboard&) = delete;

    void setImage(const QImage& image) override { images.append(image); }

    QList<QImage> images;
};

// The application's cursor: every shape set, in order, and the one in force.
class FakeCursor : public CursorService {
public:
    FakeCursor() { Services::setCursor(this); }
    ~FakeCursor() override
    {
        if (Services::cursor() == this)
            Services::setCursor(nullptr);
    }
    FakeCursor(const FakeCursor&) = delete;
    FakeCursor& operator=(const FakeCursor&) = delete;

    void setCursor(Qt::CursorShape shape) override
    {
        mShape = shape;
        history.push_back(shape);
    }
    Qt::CursorShape cursor() const override { return mShape; }

    std::vector<Qt::CursorShape> history;

private:
    Qt::CursorShape mShape = Qt::ArrowCursor;
};

// Opening files in their associated programs: every path handed over, in order.
class FakeShell : public ShellService {
public:
    FakeShell() { Services::setShell(this); }
    ~FakeShell() override
    {
        if (Services::shell() == this)
            Services::setShell(nullptr);
    }
    FakeShell(const FakeShell&) = delete;
    FakeShell& operator=(const FakeShell&) = delete;

    void openFile(const QString& path) override { opened.append(path); }

    QStringList opened;
};

// The desktop wallpaper: every picture file set, in order.
class FakeWallpaper : public WallpaperService {
public:
    FakeWallpaper() { Services::setWallpaper(this); }
    ~FakeWallpaper() override
    {
        if (Services::wallpaper() == this)
            Services::setWallpaper(nullptr);
    }
    FakeWallpaper(const FakeWallpaper&) = delete;
    FakeWallpaper& operator=(const FakeWallpaper&) = delete;

    void setWallpaper(const QString& path) override { set.append(path); }

    QStringList set;
};

// Programs started by the desktop's tools (not a registered service: it is handed to the
// service that starts them). Records every call; a call listed in outputs prints its text,
// any other prints nothing; only the installed programs are found.
class FakeCommandRunner : public CommandRunner {
public:
    QByteArray run(const ProgramCall& call) override
    {
        calls.append(call);
        for (const auto& [known, output] : outputs)
            if (known == call)
                return output;
        return {};
    }
    bool hasProgram(const QString& program) override { return installed.contains(program); }

    QList<ProgramCall> calls;
    QList<std::pair<ProgramCall, QByteArray>> outputs;
    QStringList installed;
};

} // namespace duofolio::test
