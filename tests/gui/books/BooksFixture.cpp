// SPDX-License-Identifier: MIT
#include "BooksFixture.h"

#include "display/PageModel.h"
#include "display/window/ImageViewer.h"
#include "support/ShownForm.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace duofolio::test {

void BooksFixture::start(const QStringList& args)
{
    form = showFormIn(dir, args);
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

void BooksFixture::quit()
{
    if (!form)
        return;
    form->close();
    form.reset();
}

void BooksFixture::typeKey(int qtKey, const QString& text)
{
    QTest::sendKeyEvent(QTest::Click, form->windowHandle(), Qt::Key(qtKey), text, Qt::NoModifier);
}

QMenu* BooksFixture::openPictureMenu()
{
    QWidget* picture = form->ImageViewer1->viewport();
    const QPoint at = picture->mapTo(form.get(), picture->rect().center());
    QTest::mousePress(form->windowHandle(), Qt::RightButton, {}, at);
    QTest::mouseRelease(form->windowHandle(), Qt::RightButton, {}, at);
    return QTest::qWaitFor([&] { return form->PopupMenu2->isVisible(); }) ? form->PopupMenu2 : nullptr;
}

void BooksFixture::choose(QMenu* menu, QAction* item)
{
    QMenu* owner = qobject_cast<QMenu*>(item->parent());
    if (owner && owner != menu) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(owner->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return owner->isVisible(); })) << "the sub-menu did not open";
        menu = owner;
    }
    ASSERT_TRUE(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

void BooksFixture::setOption(QAction* item, bool on)
{
    if (item->isChecked() == on)
        return;
    QMenu* menu = openPictureMenu();
    ASSERT_TRUE(menu);
    choose(menu, item);
    ASSERT_EQ(item->isChecked(), on);
}

QStringList BooksFixture::recentBooks()
{
    QMenu* menu = openPictureMenu();
    if (!menu)
        return { "<no menu>" };
    QMenu* recent = form->recentBooksMenu;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(recent->menuAction()).center());
    if (!QTest::qWaitFor([&] { return recent->isVisible(); }))
        return { "<no sub-menu>" };
    QStringList texts;
    for (QAction* item : recent->actions()) {
        if (item->isSeparator())
            continue;
        texts << item->text() + (item->isEnabled() ? QString() : QStringLiteral(" (greyed)"));
    }
    recent->hide();
    menu->hide();
    return texts;
}

int BooksFixture::page() const
{
    return form->pages->selected();
}

QString BooksFixture::mode() const
{
    return form->btnRight->text();
}

QString BooksFixture::arrangement() const
{
    return form->btnHaTa->text();
}

QString BooksFixture::fit() const
{
    return form->btnFit->text();
}

QString BooksFixture::settings() const
{
    QFile file(dir.file("app/duofolio.ini"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList writePictures(const QString& folder, int count)
{
    QStringList files;
    for (int i = 1; i <= count; ++i) {
        files << QDir(folder).filePath(QStringLiteral("p%1.png").arg(i, 2, 10, QChar('0')));
        writeImage(files.last(), 40, 60, QColor::fromHsv((i * 37) % 360, 200, 200));
    }
    return files;
}

void writeBook(const QString& zip, int count)
{
    const QString pages = zip + QStringLiteral(".pages");
    writePictures(pages, count);
    QProcess process;
    process.setWorkingDirectory(pages);
    QStringList args { "-q", "-X", QFileInfo(zip).absoluteFilePath() };
    for (int i = 1; i <= count; ++i)
        args << QStringLiteral("p%1.png").arg(i, 2, 10, QChar('0'));
    process.start("zip", args);
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QDir(pages).removeRecursively();
}

} // namespace duofolio::test
