#pragma once

#include "commandlines.h"

#include <QList>
#include <QString>

// Puts downloaded images in place. A download goes into a new file of its own beside
// the photo, and takes the photo's name only once it is whole and is an image, so a
// failed download never harms a file already there and leaves nothing behind.
namespace PhotoFetch {

// Image files of this size or smaller are error leftovers, never photos.
inline constexpr qint64 ArrivalThreshold = 4;

// One image to put at folder/fileName (folder absolute and existing).
struct Job
{
    QString address;
    QString folder;
    QString fileName;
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
};

// Downloads one image over the given scheme.
bool fetchOne(const Job &job, CommandLines::Scheme scheme);

// Downloads every job over https through one curl that keeps its connections open;
// one result a job, in order.
QList<Result> fetchAll(const QList<Job> &jobs, bool oneAtATime);

// True when the file is larger than the arrival threshold and starts like an image.
bool holdsAnImage(const QString &path);

} // namespace PhotoFetch
