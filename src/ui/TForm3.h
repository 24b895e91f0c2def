// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

// TForm3: the About window with the version line and the user guide. Closing it only hides it.
class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);
};

extern TForm3* Form3;
