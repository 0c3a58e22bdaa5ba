// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

// How a run asks again a server that asked to be asked later: each image at most
// MaxRetries times more, after the wait the server named (at most MaxWaitSeconds) or
// else 2, 4 and 8 seconds, and every wait of the run within one budget, so that a
// server that keeps saying "later" decides nothing about how long the run lasts.
class RetryBudget final
{
public:
    static constexpr int MaxRetries = 3;
    static constexpr int MaxWaitSeconds = 120;
    // What a whole run may spend waiting.
    static constexpr int RunSeconds = 600;

    explicit RetryBudget(int budgetSeconds = RunSeconds)
        : m_leftMs(qint64(qMax(budgetSeconds, 0)) * 1000)
    {}

    // True when an image the server turned away that often may be asked again.
    static bool mayRetry(int retriesSoFar) { return retriesSoFar < MaxRetries; }
    // How long to wait before the given retry (0, 1, 2) when the server named the
    // wait (seconds, or -1 when it named none).
    static int waitSeconds(int retry, int serverSeconds);

    // Takes the wait out of what is left. A wait that does not fit is not taken: the
    // budget is spent from then on, and false returned.
    bool take(int seconds);
    bool isSpent() const { return m_spent; }

private:
    qint64 m_leftMs;
    bool m_spent = false;
};
