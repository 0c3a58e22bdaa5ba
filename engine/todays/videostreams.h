// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <QList>
#include <QString>

class QByteArray;

// One answer of the service's flickr.video.getStreamInfo, read once: the streams a
// video is offered in, and which of them to keep.
struct VideoStreams
{
    struct Stream
    {
        // "1080p", "700", ...: a number type is read as its digits.
        QString type;
        QString address;
    };

    bool ok = false;
    // The service's failure code, 0 when ok or unreadable.
    int code = 0;
    // As offered.
    QList<Stream> streams;

    // Reads a body, plain JSON or wrapped as jsonFlickrApi(...).
    static VideoStreams parse(const QByteArray &body);

    // The best stream of the video with this id by the service's order of types, among
    // those whose address may be fetched as a video and lies in that video's folder
    // (/video/<id>/); of equal types the first offered. None when no stream qualifies.
    std::optional<Stream> best(const QString &photoId) const;
};

// The stream call's address for a video, with the key the listing was made with.
QString videoStreamsAddress(const QString &key, const QString &photoId, const QString &secret);

// "<id>.<ext>", the extension the stream address's path ends in (mp4, mov, ...) where it
// is short and plain, else mp4. Empty for an id that is not all digits, which could
// name some other path.
QString videoFileName(const QString &photoId, const QString &streamAddress);
