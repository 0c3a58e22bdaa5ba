// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The photos of one set as a run goes through them: how many there are, and how to
// fetch a few of them. A run asks for them in order, batchSize() at a time.
class PhotoListing
{
public:
    virtual ~PhotoListing() = default;

    virtual QString setIdentifier() const = 0;
    virtual qsizetype photoCount() const = 0;
    virtual qsizetype batchSize() const = 0;
    // Fetches photos first+1 to first+count into the set folder.
    virtual void fetch(qsizetype first, qsizetype count) = 0;
    // A sentence to add to the report, or empty.
    virtual QString note() const { return {}; }
    // True when the listing itself saw the user cancel (while it waited on a server).
    virtual bool cancelNoted() const { return false; }
    // The first of the photos given up unasked, when servers made the run wait past its
    // budget: it and every photo after it count as not downloaded, and the run ends.
    // -1 while none is given up.
    virtual qsizetype firstGivenUp() const { return -1; }

protected:
    PhotoListing() = default;
    PhotoListing(const PhotoListing &) = default;
    PhotoListing &operator=(const PhotoListing &) = default;
};
