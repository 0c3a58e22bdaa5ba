// SPDX-License-Identifier: MIT
#pragma once

#include "text/failure.h"

#include <QString>
#include <QStringList>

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

    // What the run did, once it got past its listing.
    qsizetype listed = 0;
    // Photos gone through: the count the completion message gives.
    int count = 0;
    qsizetype savedLarge = 0;
    qsizetype savedMedium = 0;
    qsizetype savedOriginal = 0;
    qsizetype savedVideo = 0;
    // Videos gone through, whatever became of them.
    qsizetype videos = 0;
    // Photos gone through whose image an earlier run had left in the set folder.
    qsizetype alreadyThere = 0;
    // Photos gone through of which no image is in the set folder, by address.
    QStringList notDownloaded;
    // Listed photos in the set folder at the end of a stopped run, earlier runs' included.
    qsizetype inFolder = 0;
    // False when the album holds photos the listing could not name.
    bool listingComplete = true;

    qsizetype saved() const { return savedLarge + savedMedium + savedOriginal + savedVideo; }
    // Every listed photo of the whole album is in the folder, saved now or before.
    bool isWhole() const
    {
        return ending == Ending::Finished && listingComplete && notDownloaded.isEmpty() &&
               saved() + alreadyThere == listed;
    }
};
