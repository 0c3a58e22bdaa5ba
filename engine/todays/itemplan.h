// SPDX-License-Identifier: MIT
#pragma once

#include "fetch/photofetch.h"
#include "metadata/itemfacts.h"
#include "run/photolisting.h"

#include <QList>
#include <QSize>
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
        // The size key the record names it by ("o", "k", "l", "z", "video:720p", ...) and
        // its pixels where the listing gave them.
        QString sizeKey;
        QSize pixels;
    };

    // The address the report names the item by when none of its tries arrived.
    QString shownAs;
    QList<Try> tries;

    // What the album's record says of the item; each empty where the listing did not say.
    QString id;
    QString title;
    QString page;
    bool isVideo = false;
    ItemFacts facts;
    // A video's stream call: its one try, the best stream, is known once the call answered.
    // Its frames are never tried in its place.
    QString streamCall;
    // Why nothing is fetched for it, decided with the album's other plans; then it has
    // no try and no stream call.
    QString refusal;

    // With largest, the item's original and its sizes above 1024 pixels come first,
    // largest first; then its large image and its medium one. An address that is not
    // one of the image hosts', or whose file name is not of its size's form, is left
    // out: it is never fetched.
    // A video's plan is its stream call, made with the key.
    static ItemPlan of(const AlbumItem &item, bool largest, const QString &key = {});

    // The try of a video's stream of that type, saved as <id>.<ext> into "video".
    static Try videoTry(const QString &id, const QString &type, const QString &address);

    // One file name is one item: an item a try of which lands on a file an earlier item's
    // try lands on is refused, with "same file name as photo N", N the earlier's position.
    static void refuseSharedFileNames(QList<ItemPlan> &plans);

    // Where the try lands, relative to the set folder: "large/<name>".
    static QString fileOf(const Try &attempt);

    // The try as a job into the set folder.
    static PhotoFetch::Job jobOf(const Try &attempt, const SetFolder &folder);
};
