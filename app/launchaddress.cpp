// SPDX-License-Identifier: MIT
#include "launchaddress.h"

#include "windows/window1.h"

#include <QLineEdit>

void showLaunchAddress(const QStringList &addresses)
{
    Window1 &window = Window1::instance();
    if (addresses.isEmpty())
        return;
    window.urlfield()->setText(addresses.first());
    window.urlfield_Open();
}
