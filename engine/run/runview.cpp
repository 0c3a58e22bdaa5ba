// SPDX-License-Identifier: MIT
#include "run/runview.h"

#include <QString>

void RunView::showCompletion(const QString &message, const QString &)
{
    MsgBox(message);
}

void RunView::photosDone(qsizetype, qsizetype) {}

void RunView::waitingForServer(int) {}

bool RunView::cancelRequested()
{
    m_cancelSeen = m_cancelSeen || UserCancelled();
    return m_cancelSeen;
}
