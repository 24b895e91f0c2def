// SPDX-License-Identifier: MIT
#pragma once

#include <QEvent>
#include <QObject>
#include <functional>

namespace duofolio {

// Calls a function for one kind of event of one object. The function returns true to
// consume the event. The hook lives as a child of the watched object.
class EventHook : public QObject {
public:
    using Handler = std::function<bool(QEvent*)>;
    static EventHook* install(QObject* target, QEvent::Type type, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EventHook(QObject* target, QEvent::Type type, Handler handler);
    QEvent::Type mType;
    Handler mHandler;
};

} // namespace duofolio
