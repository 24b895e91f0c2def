// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QSocketNotifier;
class QWidget;

namespace duofolio {

// Lets one viewer find another viewer's main window by its title and ask it to close or to come
// to the front.
//
// A running viewer registers its main window under the window's title: it listens on a local
// socket in the user's runtime folder whose name is derived from the title without regard to
// letter case. "Finding" a window is connecting to that socket; a close or front request is
// one line sent over a new connection. Only processes of the same user are answered, and a
// client only trusts a server of its own user.
//
// Requests are carried out later, from the window's event loop, never inside the socket
// handling: a close request runs the window's normal close path (QWidget::close, so
// closeEvent decides as it does for the close button).
//
// The registry watches the window's title: installed as an event filter on the window, it
// registers again whenever the title changes. A newer registration under the same title
// replaces an older one; the older viewer then leaves the newer one's socket in place.
class WindowRegistry : public QObject {
    Q_OBJECT
public:
    // Watches `window` (installs itself as its event filter) and registers its title once it
    // has one.
    explicit WindowRegistry(QWidget* window, QObject* parent = nullptr);
    // The same under a fixed `name` in place of the title, registered once the window has a
    // title: a window whose title is translated is found by the title as written.
    WindowRegistry(QWidget* window, const QString& name, QObject* parent = nullptr);
    ~WindowRegistry() override;

    // The socket path for a title in `folder` (by default the user's runtime folder); empty
    // when there is no usable folder or the path would be too long for a local socket.
    static QString endpoint(const QString& title, const QString& folder);
    static QString endpoint(const QString& title);

    // The endpoint of a window registered under the title by a live process of this user, or
    // an empty string when none answers.
    static QString findWindow(const QString& title, const QString& folder);
    static QString findWindow(const QString& title);
    // Queues a close request with the found window and returns at once; false when it could
    // not be delivered.
    static bool postClose(const QString& window);
    // Asks the found window to raise and activate itself; false when it could not be delivered.
    static bool setForeground(const QString& window);

    // Registers the watched window under `title` (replacing any earlier registration of this
    // object); false when the socket could not be set up. An empty title unregisters.
    bool registerTitle(const QString& title);
    void unregister();
    QString registeredPath() const { return mPath; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void acceptConnections();
    void carryOut(const QByteArray& request);
    // What the window is registered under now: its title, or the fixed name once it has one.
    QString nameOfWindow() const;

    QPointer<QWidget> mWindow;
    QString mFixedName; // empty: the window's title
    QString mTitle;
    QString mPath;
    int mListenFd = -1;
    unsigned long long mInode = 0;
    QSocketNotifier* mNotifier = nullptr;
};

} // namespace duofolio
