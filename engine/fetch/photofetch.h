// SPDX-License-Identifier: MIT
#pragma once

#include "shell/commandlines.h"

#include <optional>
#include <QList>
#include <QString>

// Puts downloaded images in place. A download goes into a new file of its own beside
// the photo, and takes the photo's name only once it is whole and is an image, so a
// failed download never harms a file already there and leaves nothing behind.
struct ItemFacts;

namespace PhotoFetch {

// Image files of this size or smaller are error leftovers, never photos.
inline constexpr qint64 ArrivalThreshold = 4;

// One image to put at folder/fileName (folder absolute and existing).
struct Job
{
    QString address;
    QString folder;
    QString fileName;
    // The image must be of the format the file name's extension names (an original
    // keeps its own), not only start like some image.
    bool formatByName = false;
    // A video's stream rather than an image: held to a video's bounds, and kept only when
    // it starts like a video.
    bool video = false;
    // The item's facts, owned by the listing, which outlives the job: they date the file
    // once in place and, with embedFacts, are written into a JPEG, PNG or WebP before it
    // takes its name. None for an item the listing knows nothing about.
    const ItemFacts *facts = nullptr;
    bool embedFacts = false;
};

enum class Outcome {
    Arrived,
    Failed,
    // 429 or 503: the server asks to be asked again later.
    Throttled,
};

struct Result
{
    Outcome outcome = Outcome::Failed;
    // Seconds the server asked to wait, or -1 when it named none.
    int retryAfterSeconds = -1;
    // How the transfer ended, when it did: the HTTP status and curl's exit status.
    int status = 0;
    int exitCode = -1;
    // Whether the facts went into the image, where they were to go; none where they were
    // not (not asked for, or an image of a format that holds none, such as a GIF).
    std::optional<bool> embedded;
};

// Readies a whole image that arrived at partPath for its name: writes the job's facts
// into it where asked (a write that fails leaves the image as it arrived; should even
// that fail, the part is no longer whole, which the caller checks). Returns whether they
// were written, none where they were not to be.
std::optional<bool> finishPart(const QString &partPath, const Job &job);

// Gives the file in place the time of the job's item (its date taken, else its upload).
void dateFile(const Job &job);

// Downloads one image over the given scheme.
bool fetchOne(const Job &job, CommandLines::Scheme scheme);

// True when a transfer that ended so (HTTP status, curl's exit status) left in the file
// an image of the kind the job asks for.
bool arrivedWhole(int status, int exitCode, const QString &path, const Job &job);

// True when the file is larger than the arrival threshold and holds a whole image: it
// starts like one and ends as its format ends (a body cut short is no image); of the
// format that extension names ("jpg", "png", "gif" or "webp") when one is given.
bool holdsAnImage(const QString &path, const QString &extension = {});

// True when the file is larger than the arrival threshold, starts like a video and ends
// where its last box ends (a body cut short is no video).
bool holdsAVideo(const QString &path);

// True when the job's file stands in its folder as a plain file that holds a whole image:
// a photo an earlier run finished, since a part file never has a photo's name. A broken
// one is not: the run fetches it again into a part file and puts that in its place.
bool alreadyThere(const Job &job);

} // namespace PhotoFetch
