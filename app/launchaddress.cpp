// SPDX-License-Identifier: MIT
#include "launchaddress.h"

#include "windows/window1.h"

#include <QLineEdit>

void showLaunchAddress(Window1 &window, const QStringList &addresses)
{
    // With no address the field keeps what it held; of several, only the first is used.
    if (addresses.isEmpty())
        return;
    window.urlfield()->setText(addresses.first());
    window.urlfield_Open();
}
