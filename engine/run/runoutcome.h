// SPDX-License-Identifier: MIT
#pragma once

#include "text/failure.h"

#include <QString>

// How a set download ended, for callers that report it other than through the view
// (the command line's exit status and summary).
struct RunOutcome
{
    enum class Ending {
        // Every photo was gone through and the report written.
        Finished,
        // The user stopped it; the report of what was gone through is written.
        Cancelled,
        // It stopped on an error the view was shown; nothing more was written.
        Failed,
    };

    Ending ending = Ending::Failed;
    // Why, when it failed.
    Failed failure;
    // The set folder, once it was made.
    QString folder;
};
