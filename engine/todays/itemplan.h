// SPDX-License-Identifier: MIT
#pragma once

#include "fetch/photofetch.h"
#include "run/photolisting.h"

#include <QList>
#include <QString>

class SetFolder;
struct AlbumItem;

// What one item of an album fetches, worked out once when the album is listed: the
// addresses to try, best first, each with the file it lands in and what it counts as
// once there. The next is tried only when the one before did not arrive.
struct ItemPlan
{
    struct Try
    {
        QString address;
        // Original, Large or Medium: also names the set folder's subfolder it lands in.
        PhotoListing::Saved counts = PhotoListing::Saved::Large;
        QString fileName;
        // An original keeps its own format and must be of it.
        bool formatByName = false;
    };

    // The address the report names the item by when none of its tries arrived.
    QString shownAs;
    QList<Try> tries;

    // With largest, the item's original and its sizes above 1024 pixels come first,
    // largest first; then its large image and its medium one. An address that is not
    // one of the image hosts', or whose file name is not of its size's form, is left
    // out: it is never fetched.
    static ItemPlan of(const AlbumItem &item, bool largest);

    // The try as a job into the set folder.
    static PhotoFetch::Job jobOf(const Try &attempt, const SetFolder &folder);
};
