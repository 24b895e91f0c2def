// SPDX-License-Identifier: MIT
#include "ui/EventHook.h"

namespace duofolio {

EventHook::EventHook(QObject* target, QEvent::Type type, Handler handler)
    : QObject(target)
    , mType(type)
    , mHandler(std::move(handler))
{
    target->installEventFilter(this);
}

EventHook* EventHook::install(QObject* target, QEvent::Type type, Handler handler)
{
    return new EventHook(target, type, std::move(handler));
}

bool EventHook::eventFilter(QObject*, QEvent* event)
{
    return event->type() == mType && mHandler(event);
}

} // namespace duofolio
