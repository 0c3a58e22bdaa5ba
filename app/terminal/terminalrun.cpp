// SPDX-License-Identifier: MIT
#include "terminal/terminalrun.h"

#include "run/runoutcome.h"
#include "run/setdownloader.h"
#include "terminal/interruptflag.h"
#include "terminal/terminalview.h"

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int ErrorStatus = 1;

void printLine(std::FILE *stream, const QString &text)
{
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

RunOutcome download(const QString &address, bool interactive)
{
    TerminalView view(address, stderr, interactive);
    SetDownloader engine(view);
    const RunOutcome outcome = engine.getTheSet();
    printLine(outcome.ending == RunOutcome::Ending::Failed ? stderr : stdout, view.lastMessage());
    return outcome;
}

} // namespace

namespace TerminalRun {

int downloadAll(const QStringList &addresses)
{
    InterruptFlag::install();
    const bool interactive = isatty(STDERR_FILENO) != 0;
    int status = 0;
    for (const QString &address : addresses) {
        switch (download(address, interactive).ending) {
        case RunOutcome::Ending::Finished:
            break;
        case RunOutcome::Ending::Cancelled:
            return InterruptFlag::CancelledStatus;
        case RunOutcome::Ending::Failed:
            status = ErrorStatus;
            break;
        }
        // Ctrl+C while a set had nothing left to fetch still stops the addresses after it.
        if (InterruptFlag::isRaised())
            return InterruptFlag::CancelledStatus;
    }
    return status;
}

} // namespace TerminalRun
