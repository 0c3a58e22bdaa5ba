// SPDX-License-Identifier: MIT
#include "terminal/terminalrun.h"

#include "run/runoutcome.h"
#include "run/setdownloader.h"
#include "terminal/interruptflag.h"
#include "terminal/terminalview.h"
#include "text/outsidetext.h"
#include "text/settext.h"

#include <cstdio>
#include <unistd.h>

namespace {

void printLine(std::FILE *stream, const QString &text)
{
    // Standard output first, so that a pipe that joins them keeps their order.
    std::fflush(stdout);
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

// Each address gets its own view, writing progress to standard error.
RunOutcome download(const QString &address, bool interactive, const RunOptions &options,
                    TerminalView::Verbosity verbosity)
{
    TerminalView view(address, stderr, interactive, verbosity);
    const RunOutcome outcome = SetDownloader(view).getTheSet(options);
    // Clearing first keeps the final message off the line that an in-place status occupies.
    view.clearStatus();
    const bool quiet = verbosity == TerminalView::Verbosity::Quiet;
    // A failure is printed even when quiet, prefixed by the address without its password; other
    // endings print the view's last message to standard output.
    if (outcome.ending == RunOutcome::Ending::Failed) {
        // With several addresses, an error says which one it is about.
        printLine(stderr, OutsideText::address(SetText::withoutPassword(address)) +
                              QStringLiteral(": ") + view.lastMessage());
    } else if (!quiet) {
        printLine(stdout, view.lastMessage());
    }
    // A run that never made a folder prints no summary, even when it did not fail.
    if (!outcome.folder.isEmpty() && !quiet)
        printLine(stderr, TerminalRun::summaryLine(outcome));
    return outcome;
}

// Failed gives 1 and Cancelled gives 130; Finished gives 0 only when the outcome is whole, else 3.
int statusOf(const RunOutcome &outcome)
{
    switch (outcome.ending) {
    case RunOutcome::Ending::Failed:
        return TerminalRun::ErrorStatus;
    case RunOutcome::Ending::Cancelled:
        return InterruptFlag::CancelledStatus;
    case RunOutcome::Ending::Finished:
        break;
    }
    return outcome.isWhole() ? 0 : TerminalRun::PartialStatus;
}

// An error outweighs a partial run, which outweighs a whole one.
int weightOf(int status)
{
    // Both 130 and 0 weigh 0 here; cancellation is handled separately in downloadAll.
    return status == TerminalRun::ErrorStatus ? 2 : status == TerminalRun::PartialStatus ? 1 : 0;
}

} // namespace

namespace TerminalRun {

// For example, listed 10, saved() 3 with 2 large and 1 medium, 5 already there, and 2 not
// downloaded gives "10 listed, 3 saved (2 large, 1 medium), 5 already there, 2 not downloaded:
// FOLDER". Cancelled with inFolder 7, "7 in the folder, " follows "10 listed, ".
QString summaryLine(const RunOutcome &outcome)
{
    // A stopped run's own counts leave out the photos it never reached: what the folder
    // holds of the album comes first.
    const QString inFolder =
        outcome.ending == RunOutcome::Ending::Cancelled
            ? QString::number(outcome.inFolder) + QStringLiteral(" in the folder, ")
            : QString();
    // Originals are named only when some were saved: most runs save none.
    const QString originals = outcome.savedOriginal > 0
                                  ? QStringLiteral(", ") + QString::number(outcome.savedOriginal) +
                                        QStringLiteral(" original")
                                  : QString();
    // A video count follows the original count, inside the same parentheses.
    const QString videos =
        outcome.savedVideo > 0
            ? QStringLiteral(", ") + QString::number(outcome.savedVideo) + QStringLiteral(" video")
            : QString();
    return QString::number(outcome.listed) + QStringLiteral(" listed, ") + inFolder +
           QString::number(outcome.saved()) + QStringLiteral(" saved (") +
           QString::number(outcome.savedLarge) + QStringLiteral(" large, ") +
           QString::number(outcome.savedMedium) + QStringLiteral(" medium") + originals + videos +
           QStringLiteral("), ") + QString::number(outcome.alreadyThere) +
           QStringLiteral(" already there, ") + QString::number(outcome.notDownloaded.size()) +
           QStringLiteral(" not downloaded: ") + outcome.folder;
}

// The address count is the number of outcomes, so a run stopped on the second of three addresses
// reports "over 2 addresses".
QString totalsLine(const QList<RunOutcome> &outcomes)
{
    qsizetype listed = 0;
    qsizetype saved = 0;
    qsizetype alreadyThere = 0;
    qsizetype notDownloaded = 0;
    for (const RunOutcome &outcome : outcomes) {
        listed += outcome.listed;
        saved += outcome.saved();
        alreadyThere += outcome.alreadyThere;
        notDownloaded += outcome.notDownloaded.size();
    }
    return QStringLiteral("Total: %1 listed, %2 saved, %3 already there, %4 not downloaded, "
                          "over %5 addresses")
        .arg(listed)
        .arg(saved)
        .arg(alreadyThere)
        .arg(notDownloaded)
        .arg(outcomes.size());
}

int downloadAll(const QStringList &addresses, const RunOptions &options,
                TerminalView::Verbosity verbosity)
{
    // The handlers go in before the first address, so Ctrl+C during it raises the flag instead of
    // killing the process.
    InterruptFlag::install();
    // With standard error on a terminal, progress is redrawn in place; otherwise each update is a
    // line of its own.
    const bool interactive = isatty(STDERR_FILENO) != 0;
    int status = 0;
    QList<RunOutcome> outcomes;
    for (const QString &address : addresses) {
        outcomes.append(download(address, interactive, options, verbosity));
        const int runStatus = statusOf(outcomes.constLast());
        // For example, statuses 3, then 1, then 0 leave 1: a later lighter status never replaces a
        // heavier one.
        if (weightOf(runStatus) > weightOf(status))
            status = runStatus;
        // Ctrl+C while a set had nothing left to fetch still stops the addresses after it.
        if (runStatus == InterruptFlag::CancelledStatus || InterruptFlag::isRaised()) {
            // Cancellation overrides even an earlier error, so 1 followed by Ctrl+C returns 130.
            status = InterruptFlag::CancelledStatus;
            break;
        }
    }
    // Totals are printed even after a stop, but only when more than one address was given.
    if (addresses.size() > 1 && verbosity != TerminalView::Verbosity::Quiet)
        printLine(stderr, totalsLine(outcomes));
    return status;
}

} // namespace TerminalRun
