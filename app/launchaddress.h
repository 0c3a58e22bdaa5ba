// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

class Window1;

// `albumhaul ADDRESS`, or a launcher's %u: the first address lands in the main window's
// field as if pasted there, selected, and nothing starts until the user asks. Whatever
// the launcher passes (a file:// path, any text) is only text in the field.
void showLaunchAddress(Window1 &window, const QStringList &addresses);
