// SPDX-License-Identifier: MIT
#include "windows/controlfont.h"

#include <QApplication>

QFont controlFont()
{
    // Starts from the application's font so the family and style carry over.
    QFont font = QApplication::font();
    font.setPixelSize(12);
    return font;
}
