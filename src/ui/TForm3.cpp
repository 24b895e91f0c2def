// SPDX-License-Identifier: MIT
#include "ui/TForm3.h"

#include "catalogue/UnpackSandbox.h"
#include "setup/StartupRules.h"
#include "setup/WorkPlaces.h"
#include "ui/StyleSheet.h"
#include "ui/Translations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>

TForm3* Form3 = nullptr;

TForm3::TForm3(QWidget* parent)
    : QWidget(parent,
        Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName("Form3");
    // The viewer ends with its main window, whether or not this window is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setStyleSheet(duofolio::styleSheet()
        + QStringLiteral("QLabel#lblExeVasion { font-size: 20px; font-weight: bold; }"
                         "QLabel#Label2 { font-family: Arial, \"IPAGothic\", sans-serif; font-size: 14px; }"
                         "QPlainTextEdit#Memo1 { font-size: 16px; background: #ffffff; border: none; }"));
    setFixedSize(700, 678);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedHeight(50);
    ImageViewer1 = new QLabel(Panel1);
    ImageViewer1->setObjectName("ImageViewer1");
    ImageViewer1->setGeometry(0, -2, 49, 50);
    ImageViewer1->setPixmap(programPicture(QSize(49, 50)));
    lblExeVasion = new QLabel(Panel1);
    lblExeVasion->setObjectName("lblExeVasion");
    lblExeVasion->setGeometry(57, 2, 248, 23);
    Label2 = new QLabel(Panel1);
    Label2->setObjectName("Label2");
    column->addWidget(Panel1);

    Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");
    auto* fill = new QVBoxLayout(Panel2);
    fill->setContentsMargins(0, 0, 0, 0);
    Memo1 = new QPlainTextEdit(Panel2);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    fill->addWidget(Memo1);
    column->addWidget(Panel2, 1);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setTexts();
    FormCreate();
}

void TForm3::FormCreate()
{
    lblExeVasion->setText(QStringLiteral("Duofolio"));
    putVersionLine();
}

// The title, the credit and the guide (with its version line and sandbox line, once known).
void TForm3::setTexts()
{
    setWindowTitle(tr("About Duofolio"));
    Label2->setText(tr("Built with Qt 6 and zlib"));
    // 153 wide, or wider when its font (Arial, or the fallback where Arial is missing) needs
    // more for the whole text; that font is known once the style sheet has reached the label.
    Label2->ensurePolished();
    Label2->setGeometry(57, 27, std::max(153, Label2->sizeHint().width()), 17);
    Memo1->setPlainText(mPlaces ? userGuide(mPlaces->settings, mPlaces->temp, mPlaces->gazo) : userGuide());
}

void TForm3::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange || !Memo1)
        return;
    setTexts();
    putVersionLine();
    if (mSandbox)
        putSandboxLine();
}

void TForm3::putVersionLine()
{
    QTextCursor cursor(Memo1->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(QStringLiteral("Duofolio V" DUOFOLIO_VERSION "\n\n"));
    Memo1->moveCursor(QTextCursor::Start);
}

void TForm3::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!mSandbox) {
        mSandbox = duofolio::UnpackSandbox::probe(duofolio::UnpackSandbox::helperBesideProgram());
        putSandboxLine();
    }
}

void TForm3::putSandboxLine()
{
    QTextCursor cursor(Memo1->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::MoveAnchor, 2); // below the version line
    cursor.insertText(duofolio::UnpackSandbox::describe(*mSandbox) + QStringLiteral("\n\n"));
    Memo1->moveCursor(QTextCursor::Start);
}

void TForm3::showWorkPlaces(const QString& settingsPath, const QString& tempFolder, const QString& gazoFolder)
{
    mPlaces = Places { settingsPath, tempFolder, gazoFolder };
    Memo1->setPlainText(userGuide(settingsPath, tempFolder, gazoFolder));
    putVersionLine();
    if (mSandbox)
        putSandboxLine();
}

// The user guide is UserGuide.txt (UTF-8), or UserGuide_<language>.txt in another language,
// built into the program as a resource, with marks where the places go. The version line and a
// blank line are put in front of it.
QString TForm3::userGuide(const QString& settingsPath, const QString& tempFolder, const QString& gazoFolder,
    std::optional<duofolio::Language> language)
{
    const duofolio::Language spoken = language.value_or(duofolio::Translations::current());
    QFile guide(spoken == duofolio::Language::Japanese
            ? QStringLiteral(":/duofolio/UserGuide.txt")
            : QStringLiteral(":/duofolio/UserGuide_%1.txt").arg(duofolio::UiLanguage::code(spoken)));
    if (!guide.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(guide.readAll()).trimmed();
    // One pass, so that a path holding a mark's text stays as it is.
    static const QRegularExpression mark(QStringLiteral("@(SETTINGS_FILE|TEMP_FOLDER|GAZO_FOLDER)@"));
    QString filled;
    qsizetype done = 0;
    for (const QRegularExpressionMatch& m : mark.globalMatch(text)) {
        filled += QStringView(text).mid(done, m.capturedStart() - done);
        const QStringView name = m.capturedView(1);
        filled += name == u"SETTINGS_FILE" ? settingsPath : name == u"TEMP_FOLDER" ? tempFolder : gazoFolder;
        done = m.capturedEnd();
    }
    filled += QStringView(text).mid(done);
    return filled;
}

QString TForm3::userGuide(std::optional<duofolio::Language> language)
{
    const QString program = QCoreApplication::applicationFilePath();
    const QString folder = duofolio::StartupRules::folderOf(program);
    const duofolio::WorkPlaces beside;
    return userGuide(
        beside.settingsPath(program), beside.tempFolder(folder), beside.gazoFolder(folder), language);
}

QPixmap TForm3::programPicture(QSize size)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    const qreal top = h * 0.22, bottom = h * 0.86, mid = w / 2;
    // Two pages of an open book, bent towards the spine; side -1 is the left page, +1 the right.
    auto page = [&](qreal side) {
        const qreal bend = mid * (1 + 0.45 * side), edge = mid + side * (mid - w * 0.06);
        QPainterPath path;
        path.moveTo(mid, top + 4);
        path.quadTo(bend, top - 3, edge, top + 2);
        path.lineTo(edge, bottom);
        path.quadTo(bend, bottom - 5, mid, bottom + 2);
        path.closeSubpath();
        return path;
    };
    const QPainterPath left = page(-1), right = page(+1);
    p.setPen(QPen(QColor("#2f4f8f"), 1.5));
    p.setBrush(QColor("#9ec1f2"));
    p.drawPath(left);
    p.setBrush(QColor("#f5b97a"));
    p.drawPath(right);
    p.drawLine(QPointF(mid, top + 4), QPointF(mid, bottom + 2));
    return picture;
}
