// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>

// The system font at the size the window layouts are drawn for: 12 points of a
// 72-dots-per-inch desktop, that is 12 device-independent pixels everywhere.
QFont controlFont();
