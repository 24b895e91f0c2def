// SPDX-License-Identifier: MIT
#include "ui/TForm2.h"

#include "ui/StyleSheet.h"
#include "ui/TForm3.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

TForm2* Form2 = nullptr;

void TForm2::setTexts()
{
    Label1->setText(tr("Duofolio  処理中..."));
    Label2->setText(tr("しばらくお待ち下さい"));
}

void TForm2::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && Label1)
        setTexts();
}

namespace {

// A ring of twelve dots whose bright dot goes round while the indicator is visible.
class ActivityIndicator : public QWidget {
public:
    explicit ActivityIndicator(QWidget* parent)
        : QWidget(parent)
    {
        mTimer.setInterval(80);
        QObject::connect(&mTimer, &QTimer::timeout, this, [this] {
            mStep = (mStep + 1) % kDots;
            update();
        });
    }

protected:
    void showEvent(QShowEvent*) override { mTimer.start(); }
    void hideEvent(QHideEvent*) override { mTimer.stop(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        const qreal radius = std::min(width(), height()) / 2.0 - 4;
        for (int i = 0; i < kDots; ++i) {
            const int age = (mStep - i + kDots) % kDots;
            QColor colour("#2f6bd1");
            colour.setAlphaF(1.0 - age / qreal(kDots));
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(QPointF(0, -radius), 3, 3);
            p.rotate(360.0 / kDots);
        }
    }

private:
    static constexpr int kDots = 12;
    QTimer mTimer;
    int mStep = 0;
};

} // namespace

TForm2::TForm2(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("Form2");
    setAttribute(Qt::WA_QuitOnClose, false);
    setStyleSheet(duofolio::styleSheet()
        + QStringLiteral("QLabel#Label1 { font-size: 16px; font-weight: bold; }"
                         "QLabel#Label2 { font-size: 13px; }"));
    setFixedSize(335, 133);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(16, 16, 49, 50);
    Image1->setPixmap(TForm3::programPicture(QSize(49, 50)));
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(80, 22, 240, 24);
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->setGeometry(80, 54, 240, 20);
    setTexts();
    AniIndicator1 = new ActivityIndicator(this);
    AniIndicator1->setObjectName("AniIndicator1");
    AniIndicator1->setGeometry(145, 84, 44, 44);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
