// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

// TForm2: the busy notice. It is created hidden with the other windows and never shown.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
};

extern TForm2* Form2;
