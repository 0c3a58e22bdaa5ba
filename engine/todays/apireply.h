// SPDX-License-Identifier: MIT
#pragma once

#include "metadata/albumfacts.h"
#include "todays/albumitem.h"

#include <QList>
#include <QString>

// One answer of the service's flickr.photosets.getPhotos, read once.
struct ApiReply
{
    bool ok = false;
    // The service's failure code (1 not found, 100 bad key...), 0 when ok or unreadable.
    int code = 0;
    QList<AlbumItem> photos;
    int page = 0;
    int pages = 0;
    qsizetype total = 0;
    // The album's own, as the reply names them; empty when it does not.
    QString title;
    QString ownerNsid;
    QString ownerName;

    // Reads a body, plain JSON or wrapped as jsonFlickrApi(...). Numbers may be given
    // as strings.
    static ApiReply parse(const QByteArray &body);
    // Reads a flickr.photosets.getInfo body the same way: empty texts when it failed.
    static AlbumFacts albumFactsOf(const QByteArray &body);
    // Any of the API's bodies as JSON: as it is, or out of its jsonFlickrApi(...) call;
    // a byte-order mark before it is left out.
    static QByteArray unwrapped(const QByteArray &body);
};
