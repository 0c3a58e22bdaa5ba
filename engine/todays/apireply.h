// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

// One answer of the service's flickr.photosets.getPhotos, read once.
struct ApiReply
{
    struct Photo
    {
        // url_l, the 1024-pixel size; may be empty.
        QString large;
        // The first of url_c, url_z, url_m given; may be empty.
        QString medium;
        // url_o, given only where the owner allows downloads; may be empty.
        QString original;
    };

    bool ok = false;
    // The service's failure code (1 not found, 100 bad key...), 0 when ok or unreadable.
    int code = 0;
    QList<Photo> photos;
    int page = 0;
    int pages = 0;
    qsizetype total = 0;

    // Reads a body, plain JSON or wrapped as jsonFlickrApi(...). Numbers may be given
    // as strings.
    static ApiReply parse(const QByteArray &body);
};
