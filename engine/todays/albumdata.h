// SPDX-License-Identifier: MIT
#pragma once

#include "todays/albumitem.h"

#include <QByteArray>
#include <QList>
#include <QString>

// An album page's own data (its modelExport script), read once: the album, its owner,
// its photo count and the photos this page lists. The data is cyclic JSON: objects
// seen before are references through its legend, which are followed with a bound on
// their depth and each resolved once, so that no data makes the reading loop.
struct AlbumData
{
    // False when the page has no data, or data too large, malformed, naming no album
    // of this id, or holding a reference that does not resolve.
    bool readable = false;
    QString albumId;
    // The owner's NSID ("12345678@N02"), empty when the data does not name one.
    QString ownerNsid;
    // The owner's path alias and name, the album's title; empty where not named.
    QString ownerAlias;
    QString ownerName;
    QString title;
    // The set model's photoCount and videoCount together (the album's items), else its
    // photo list's totalItems; -1 when neither.
    qsizetype photoCount = -1;
    QList<AlbumItem> photos;

    // Reads what CommandLines::albumPageData printed: the data, possibly followed by the
    // rest of its script. The album read is the set model of that id; the first one
    // when albumId is empty.
    static AlbumData parse(const QByteArray &text, const QString &albumId);
};
