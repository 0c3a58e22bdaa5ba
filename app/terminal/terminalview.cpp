// SPDX-License-Identifier: MIT
#include "terminal/terminalview.h"

#include "terminal/interruptflag.h"

namespace {

// The number of '#' and '-' characters between the brackets.
constexpr int BarWidth = 40;

} // namespace

TerminalView::TerminalView(const QString &address, std::FILE *progress, bool interactive,
                           Verbosity verbosity)
    : m_address(address), m_progress(progress), m_interactive(interactive), m_verbosity(verbosity)
{}

void TerminalView::setBarVisible(bool visible)
{
    // When quiet, m_barShown never becomes true, so photosDone never draws.
    if (visible == m_barShown || m_verbosity == Verbosity::Quiet)
        return;
    m_barShown = visible;
    if (visible) {
        // The window shows the bar at its last value until the fifth photo; a terminal
        // starts each set from nothing.
        m_done = 0;
        m_total = 0;
        if (m_interactive)
            draw();
    } else if (m_interactive) {
        std::fflush(stdout);
        std::fputc('\n', m_progress);
        std::fflush(m_progress);
    }
}

void TerminalView::UpdateNow() {}

void TerminalView::photosDone(qsizetype done, qsizetype total)
{
    m_done = done;
    m_total = total;
    if (m_barShown)
        draw();
}

void TerminalView::waitingForServer(int seconds)
{
    printAboveBar(QStringLiteral("waiting %1 s before asking the service again").arg(seconds));
}

void TerminalView::readingAlbum()
{
    printStatus(QStringLiteral("Reading the album…"));
}

void TerminalView::listingProgress(qsizetype listed, qsizetype total)
{
    // A total of 0 means the total is not known yet: "Listing: 12" rather than "Listing: 12 of
    // 40".
    printStatus(total > 0 ? QStringLiteral("Listing: %1 of %2").arg(listed).arg(total)
                          : QStringLiteral("Listing: %1").arg(listed));
}

void TerminalView::photoEnded(const QString &what)
{
    if (m_verbosity == Verbosity::Verbose)
        printAboveBar(what);
}

void TerminalView::clearStatus()
{
    if (!m_statusShown)
        return;
    // Carriage return, then erase to end of line, wipes the status drawn in place.
    std::fputs("\r\033[K", m_progress);
    std::fflush(m_progress);
    m_statusShown = false;
}

void TerminalView::printStatus(const QString &text)
{
    if (m_verbosity == Verbosity::Quiet)
        return;
    // What the program printed before stays before what it prints now.
    std::fflush(stdout);
    if (m_interactive)
        std::fprintf(m_progress, "\r%s\033[K", text.toLocal8Bit().constData());
    else
        std::fprintf(m_progress, "%s\n", text.toLocal8Bit().constData());
    // Off a terminal the status already ended with a newline, so there is nothing left to clear.
    m_statusShown = m_interactive;
    std::fflush(m_progress);
}

void TerminalView::printAboveBar(const QString &line)
{
    if (m_verbosity == Verbosity::Quiet)
        return;
    std::fflush(stdout);
    // The bar or status line is erased so the message takes its place, and the bar is redrawn
    // beneath it.
    if (m_interactive && (m_barShown || m_statusShown))
        std::fputs("\r\033[K", m_progress);
    std::fprintf(m_progress, "%s\n", line.toLocal8Bit().constData());
    std::fflush(m_progress);
    if (m_interactive && m_barShown)
        draw();
}

// Both this and stopRequested only poll the signal flag that InterruptFlag::install sets.
bool TerminalView::UserCancelled()
{
    return InterruptFlag::isRaised();
}

bool TerminalView::stopRequested() const
{
    return InterruptFlag::isRaised();
}

QString TerminalView::barText(qsizetype done, qsizetype total)
{
    // For example, done 3 of 8 gives value 37, filled 37*40/100 = 14, so 14 '#', 26 '-', " 37%",
    // then "  3/8". With total 0 the bar is empty at 0%.
    const int value = total > 0 ? int(done * 100 / total) : 0;
    const int filled = qBound(0, value, 100) * BarWidth / 100;
    const QString bar = u'[' + QString(filled, u'#') + QString(BarWidth - filled, u'-') + u']' +
                        QStringLiteral("%1%").arg(value, 4);
    // Until the first step the total is not known.
    return total > 0 ? bar + QStringLiteral("  %1/%2").arg(done).arg(total) : bar;
}

void TerminalView::draw()
{
    if (m_verbosity == Verbosity::Quiet)
        return;
    std::fflush(stdout);
    // The bar is drawn over the status line in place, so no status remains to clear.
    m_statusShown = false;
    const QString bar = barText(m_done, m_total);
    if (m_interactive)
        std::fprintf(m_progress, "\r%s\033[K", qPrintable(bar));
    else
        std::fprintf(m_progress, "%s\n", qPrintable(bar.mid(bar.indexOf(u']') + 1).trimmed()));
    std::fflush(m_progress);
}
