// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

namespace duofolio {

// One thumbnail control of the strip: shows its picture fitted into the control with the
// aspect ratio kept (small pictures are drawn larger, as an image control fits its bitmap),
// and reports a left click. The picture itself is the label's pixmap, at its decoded size.
class ThumbImage : public QLabel {
    Q_OBJECT
public:
    explicit ThumbImage(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool mPressed = false;
};

} // namespace duofolio
