// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class QLabel;

// TForm2: the busy notice. It is created hidden with the other windows and nothing shows it:
// opening a source runs on the UI thread, where a notice could not be painted anyway.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr; // the small program picture
    QLabel* Label1 = nullptr; // "Duofolio  処理中..."
    QLabel* Label2 = nullptr; // "しばらくお待ち下さい"
    QWidget* AniIndicator1 = nullptr; // circular activity indicator, turning while shown

protected:
    void changeEvent(QEvent* event) override; // a change of language sets the texts again

private:
    void setTexts();
};

extern TForm2* Form2;
