// SPDX-License-Identifier: MIT
#include "ui/BusyCursor.h"

#include "platform/Services.h"

namespace duofolio {

BusyCursor& BusyCursor::of(QObject* window)
{
    if (auto* busy = window->findChild<BusyCursor*>(QString(), Qt::FindDirectChildrenOnly))
        return *busy;
    return *new BusyCursor(window);
}

void BusyCursor::begin()
{
    if (mReasons++ > 0)
        return;
    if (CursorService* cursor = Services::cursor()) {
        mSaved = cursor->cursor();
        cursor->setCursor(Qt::WaitCursor);
    }
}

void BusyCursor::end()
{
    if (mReasons == 0 || --mReasons > 0)
        return;
    if (CursorService* cursor = Services::cursor())
        cursor->setCursor(Qt::CursorShape(mSaved));
}

} // namespace duofolio
