// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

// `albumhaul --no-window ADDRESS...`: each address downloaded in turn by the same
// engine as the window's, with no window and no display.
namespace TerminalRun {

// Runs every address and returns the exit status: 0 when every run finished, 1 when
// a run stopped on an error (later addresses still run), 130 when Ctrl+C stopped one
// (later addresses do not run). Completion messages go to standard output, errors
// and progress to standard error.
int downloadAll(const QStringList &addresses);

} // namespace TerminalRun
