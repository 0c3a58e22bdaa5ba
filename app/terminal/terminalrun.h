// SPDX-License-Identifier: MIT
#pragma once

#include "run/runoutcome.h"
#include "run/setdownloader.h"
#include "terminal/terminalview.h"

#include <QStringList>

// `albumhaul --no-window ADDRESS...`: each address downloaded in turn by the same
// engine as the window's, with no window and no display.
namespace TerminalRun {

// Runs every address and returns the exit status: 0 when every listed photo of every
// album is in its set folder (saved now or by an earlier run), 3 when a run ended with
// photos missing or its album only partly listed, 1 when a run stopped on an error
// (later addresses still run; 1 outweighs 3, which outweighs 0), 130 when Ctrl+C
// stopped one (later addresses do not run). Completion messages go to standard output;
// errors, progress and each run's summary to standard error; with several addresses, a
// last line of totals. Quiet: errors alone.
int downloadAll(const QStringList &addresses, const RunOptions &options,
                TerminalView::Verbosity verbosity = TerminalView::Verbosity::Normal);

inline constexpr int ErrorStatus = 1;
inline constexpr int PartialStatus = 3;

// "T listed, S saved (L large, M medium), A already there, K not downloaded: FOLDER",
// with ", O original" after the medium count when originals were saved.
QString summaryLine(const RunOutcome &outcome);
// "Total: T listed, S saved, A already there, K not downloaded, over N addresses".
QString totalsLine(const QList<RunOutcome> &outcomes);

} // namespace TerminalRun
