// SPDX-License-Identifier: MIT
#pragma once

#include "run/albumrecord.h"

#include <QList>
#include <QString>

class SetFolder;

// The photos of one set as a run goes through them: how many there are, and how to
// fetch a few of them. A run asks for them in order, batchSize() at a time.
class PhotoListing
{
public:
    // Which of a photo's images is in the set folder once its fetch is over: one it
    // saved, or one an earlier run left there, which was not fetched again.
    enum class Saved { Nothing, Large, Medium, Original, Video, AlreadyThere };

    virtual ~PhotoListing() = default;

    virtual QString setIdentifier() const = 0;
    virtual qsizetype photoCount() const = 0;
    virtual qsizetype batchSize() const = 0;
    // Fetches photos first+1 to first+count into the set folder; one answer a photo.
    virtual QList<Saved> fetch(const SetFolder &folder, qsizetype first, qsizetype count) = 0;
    // The address README.TXT names a photo by when it could not be downloaded.
    virtual QString photoAddress(qsizetype index) const = 0;
    // A sentence to add to the report, or empty.
    virtual QString note() const { return {}; }
    // False when the album holds photos the listing could not name.
    virtual bool isComplete() const { return true; }
    // True when fetch may save originals: they were asked for and some photo has one.
    virtual bool savesOriginals() const { return false; }
    // The first of the photos given up unasked, when servers made the run wait past its
    // budget: it and every photo after it count as not downloaded, and the run ends.
    // -1 while none is given up.
    virtual qsizetype firstGivenUp() const { return -1; }
    // True when one of the photo's images stands finished in the set folder, without
    // fetching anything; asked for the photos given up.
    virtual bool isInFolder(const SetFolder &, qsizetype) const { return false; }
    // Ends whatever fetch left under way for later photos: the run fetches no more.
    virtual void stopFetching() {}
    // The videos among the listed items.
    virtual qsizetype videoCount() const { return 0; }
    virtual bool isVideo(qsizetype) const { return false; }
    // True when fetch may save videos: some item is one.
    virtual bool savesVideos() const { return false; }

    // The album as its record names it, as far as the listing knows it.
    virtual AlbumRecord::Album recordAlbum() const { return {}; }
    // What the record says of an item gone through, given what became of it: where it is
    // in the folder, or why it is not. The status is the run's business.
    virtual AlbumRecord::Item recordItem(qsizetype index, Saved saved) const = 0;

protected:
    PhotoListing() = default;
    PhotoListing(const PhotoListing &) = default;
    PhotoListing &operator=(const PhotoListing &) = default;
};
