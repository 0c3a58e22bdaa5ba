// SPDX-License-Identifier: MIT
#pragma once

#include "windows/menubar1.h"

#include <QAction>
#include <QString>

// An item of the application's menu bar found by its object name ("FileQuit",
// "EditMenu"...), as a user's script or an accessibility tool would find it; null when
// there is none.
inline QAction *menuItem(const QString &objectName)
{
    return MenuBar1::instance().findChild<QAction *>(objectName);
}
