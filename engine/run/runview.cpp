// SPDX-License-Identifier: MIT
#include "run/runview.h"

#include <QDeadlineTimer>
#include <QString>
#include <QThread>

namespace {

// How often a wait looks for the cancel keystroke (and lets the window draw).
constexpr int WaitSliceMs = 50;

} // namespace

void RunView::showCompletion(const QString &message, const QString &, bool)
{
    MsgBox(message);
}

bool RunView::stopRequested() const
{
    return false;
}

void RunView::readingAlbum() {}

void RunView::listingProgress(qsizetype, qsizetype) {}

void RunView::photoEnded(const QString &) {}

void RunView::photosDone(qsizetype, qsizetype) {}

void RunView::waitingForServer(int) {}

bool RunView::cancelRequested()
{
    m_cancelSeen = m_cancelSeen || UserCancelled();
    return m_cancelSeen;
}

bool RunView::waitUnlessCancelled(int seconds)
{
    // A wait after a stop would only announce a question nobody will ask.
    if (cancelRequested())
        return false;
    waitingForServer(seconds);
    const QDeadlineTimer deadline(qint64(seconds) * 1000);
    while (!deadline.hasExpired()) {
        if (cancelRequested())
            return false;
        QThread::msleep(qMin<qint64>(WaitSliceMs, qMax<qint64>(deadline.remainingTime(), 1)));
    }
    return true;
}
