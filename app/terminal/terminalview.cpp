// SPDX-License-Identifier: MIT
#include "terminal/terminalview.h"

#include "terminal/interruptflag.h"

namespace {

constexpr int BarWidth = 40;

} // namespace

TerminalView::TerminalView(const QString &address, std::FILE *progress, bool interactive)
    : m_address(address), m_progress(progress), m_interactive(interactive)
{}

void TerminalView::setBarVisible(bool visible)
{
    if (visible == m_barShown)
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
    if (m_interactive)
        std::fputc('\n', m_progress);
    std::fprintf(m_progress, "waiting %d s: the service asked to slow down\n", seconds);
    std::fflush(m_progress);
    if (m_interactive && m_barShown)
        draw();
}

bool TerminalView::UserCancelled()
{
    return InterruptFlag::isRaised();
}

QString TerminalView::barText(qsizetype done, qsizetype total)
{
    const int value = total > 0 ? int(done * 100 / total) : 0;
    const int filled = qBound(0, value, 100) * BarWidth / 100;
    const QString bar = u'[' + QString(filled, u'#') + QString(BarWidth - filled, u'-') + u']' +
                        QStringLiteral("%1%").arg(value, 4);
    // Until the first step the total is not known.
    return total > 0 ? bar + QStringLiteral("  %1/%2").arg(done).arg(total) : bar;
}

void TerminalView::draw()
{
    const QString bar = barText(m_done, m_total);
    if (m_interactive)
        std::fprintf(m_progress, "\r%s", qPrintable(bar));
    else
        std::fprintf(m_progress, "%s\n", qPrintable(bar.mid(bar.indexOf(u']') + 1).trimmed()));
    std::fflush(m_progress);
}
