// SPDX-License-Identifier: MIT
#pragma once

class QKeyEvent;

// Escape, or Command-period (Ctrl+. where there is no Command key): the platform's way
// of asking a long operation to stop.
bool isCancelKeystroke(const QKeyEvent &event);
