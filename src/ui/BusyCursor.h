// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

namespace duofolio {

// The window's busy cursor, shown while any reason for it lasts (a thumbnail pass, a wait for
// pages): the first reason puts it up, keeping the cursor in force before; when the last one
// ends, that cursor comes back. Through the platform's cursor service.
class BusyCursor : public QObject {
    Q_OBJECT
public:
    // The window's own, made on first use as its child.
    static BusyCursor& of(QObject* window);

    void begin();
    void end();

private:
    using QObject::QObject;

    int mReasons = 0;
    int mSaved = 0; // the Qt::CursorShape in force before the first reason
};

} // namespace duofolio
