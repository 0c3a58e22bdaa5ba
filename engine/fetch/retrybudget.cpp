// SPDX-License-Identifier: MIT
#include "fetch/retrybudget.h"

int RetryBudget::waitSeconds(int retry, int serverSeconds)
{
    if (serverSeconds >= 0)
        return qMin(serverSeconds, MaxWaitSeconds);
    // The retry is clamped to 0..MaxRetries-1 before the shift, so retry 7 waits 2 << 2 = 8
    // seconds, like retry 2.
    return 2 << qBound(0, retry, MaxRetries - 1);
}

bool RetryBudget::take(int seconds)
{
    const qint64 waitMs = qint64(qMax(seconds, 0)) * 1000;
    // Once spent, a later smaller wait that would still fit is refused too.
    if (m_spent || waitMs > m_leftMs) {
        m_spent = true;
        return false;
    }
    m_leftMs -= waitMs;
    return true;
}
