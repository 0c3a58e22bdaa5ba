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
        m_value = 0;
        m_drawnValue = -1;
        if (m_interactive)
            draw();
    } else if (m_interactive) {
        std::fputc('\n', m_progress);
        std::fflush(m_progress);
    }
}

void TerminalView::UpdateNow()
{
    if (m_barShown && m_value != m_drawnValue)
        draw();
}

bool TerminalView::UserCancelled()
{
    return InterruptFlag::isRaised();
}

QString TerminalView::barText(int value)
{
    const int filled = qBound(0, value, 100) * BarWidth / 100;
    return u'[' + QString(filled, u'#') + QString(BarWidth - filled, u'-') + u']' +
           QStringLiteral("%1%").arg(value, 4);
}

void TerminalView::draw()
{
    m_drawnValue = m_value;
    if (m_interactive)
        std::fprintf(m_progress, "\r%s", qPrintable(barText(m_value)));
    else
        std::fprintf(m_progress, "%d%%\n", m_value);
    std::fflush(m_progress);
}
