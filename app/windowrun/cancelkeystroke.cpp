// SPDX-License-Identifier: MIT
#include "windowrun/cancelkeystroke.h"

#include <QKeyEvent>

bool isCancelKeystroke(const QKeyEvent &event)
{
    if (event.key() == Qt::Key_Escape)
        return true;
    // Qt reports the Command key as Control on macOS, so one test covers both platforms.
    return event.key() == Qt::Key_Period && event.modifiers().testFlag(Qt::ControlModifier);
}
