// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/UnpackSandbox.h"
#include "setup/UiLanguage.h"

#include <QPixmap>
#include <QWidget>
#include <optional>

class QLabel;
class QPlainTextEdit;

// TForm3: the About window with the version line and the user guide. It is created hidden
// and shown without being modal; closing it only hides it, and showing it again shows the
// same window with the same text.
class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    QWidget* Panel1 = nullptr; // top strip with the picture and the name
    QLabel* ImageViewer1 = nullptr; // the small program picture
    QLabel* lblExeVasion = nullptr; // the program's name
    QLabel* Label2 = nullptr; // one-line credit
    QWidget* Panel2 = nullptr; // holds Memo1
    QPlainTextEdit* Memo1 = nullptr; // version line and user guide, read-only

    // FormCreate: puts the name and the version line in place; runs once, at creation.
    void FormCreate();

    // The program's small picture (an open book of two pages), shared with the busy notice.
    static QPixmap programPicture(QSize size);
    // The user guide as the window shows it below the version line, naming the settings file
    // and the work folders the viewer uses, in `language` (by default the one spoken).
    static QString userGuide(const QString& settingsPath, const QString& tempFolder,
        const QString& gazoFolder, std::optional<duofolio::Language> language = std::nullopt);
    // The guide as it stands before start-up has decided: the places beside this program.
    static QString userGuide(std::optional<duofolio::Language> language = std::nullopt);
    // Shows the guide again with the places start-up decided.
    void showWorkPlaces(const QString& settingsPath, const QString& tempFolder, const QString& gazoFolder);

protected:
    // The first showing adds how archives are opened on this machine (the unpacking helper's
    // sandbox, found out then rather than at start).
    void showEvent(QShowEvent* event) override;
    // A change of language shows the window's texts and the guide in the new one.
    void changeEvent(QEvent* event) override;

private:
    void setTexts();
    void putVersionLine();
    void putSandboxLine();
    // The sandbox found when first shown; none before.
    std::optional<duofolio::UnpackSandbox::Mode> mSandbox;
    struct Places {
        QString settings, temp, gazo;
    };
    std::optional<Places> mPlaces; // the places start-up decided; none before
};

extern TForm3* Form3;
