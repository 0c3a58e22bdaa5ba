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
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

RunOutcome download(const QString &address, bool interactive, const RunOptions &options)
{
    TerminalView view(address, stderr, interactive);
    const RunOutcome outcome = SetDownloader(view).getTheSet(options);
    if (outcome.ending == RunOutcome::Ending::Failed) {
        // With several addresses, an error says which one it is about.
        printLine(stderr, OutsideText::address(SetText::withoutPassword(address)) +
                              QStringLiteral(": ") + view.lastMessage());
    } else {
        printLine(stdout, view.lastMessage());
    }
    if (!outcome.folder.isEmpty())
        printLine(stderr, TerminalRun::summaryLine(outcome));
    return outcome;
}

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
    return status == TerminalRun::ErrorStatus ? 2 : status == TerminalRun::PartialStatus ? 1 : 0;
}

} // namespace

namespace TerminalRun {

QString summaryLine(const RunOutcome &outcome)
{
    // Originals are named only when some were saved: most runs save none.
    const QString originals = outcome.savedOriginal > 0
                                  ? QStringLiteral(", ") + QString::number(outcome.savedOriginal) +
                                        QStringLiteral(" original")
                                  : QString();
    const QString videos =
        outcome.savedVideo > 0
            ? QStringLiteral(", ") + QString::number(outcome.savedVideo) + QStringLiteral(" video")
            : QString();
    return QString::number(outcome.listed) + QStringLiteral(" listed, ") +
           QString::number(outcome.saved()) + QStringLiteral(" saved (") +
           QString::number(outcome.savedLarge) + QStringLiteral(" large, ") +
           QString::number(outcome.savedMedium) + QStringLiteral(" medium") + originals + videos +
           QStringLiteral("), ") + QString::number(outcome.alreadyThere) +
           QStringLiteral(" already there, ") + QString::number(outcome.notDownloaded.size()) +
           QStringLiteral(" not downloaded: ") + outcome.folder;
}

int downloadAll(const QStringList &addresses, const RunOptions &options)
{
    InterruptFlag::install();
    const bool interactive = isatty(STDERR_FILENO) != 0;
    int status = 0;
    for (const QString &address : addresses) {
        const int runStatus = statusOf(download(address, interactive, options));
        if (runStatus == InterruptFlag::CancelledStatus)
            return runStatus;
        if (weightOf(runStatus) > weightOf(status))
            status = runStatus;
        // Ctrl+C while a set had nothing left to fetch still stops the addresses after it.
        if (InterruptFlag::isRaised())
            return InterruptFlag::CancelledStatus;
    }
    return status;
}

} // namespace TerminalRun
