// SPDX-License-Identifier: MIT
#include "run/runview.h"

#include <QString>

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
