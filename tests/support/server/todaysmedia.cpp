// SPDX-License-Identifier: MIT
#include "server/todaysmedia.h"

#include "catalogue/albummedia.h"
#include "catalogue/catalogueids.h"
#include "catalogue/imagebytes.h"

#include <QUrlQuery>

using namespace CatalogueIds;

namespace TodaysMedia {

namespace {

// Some numbers as strings, some as numbers, as the real API mixes them.
QString numberField(const QByteArray &name, qint64 value, bool asString)
{
    // ("license", 3, true) gives ,"license":"3" and with false gives ,"license":3. The leading
    // comma lets callers join fields directly.
    const QString number = QString::number(value);
    return QStringLiteral(",\"") + QString::fromLatin1(name) + QStringLiteral("\":") +
           (asString ? QString(u'"' + number + u'"') : number);
}

// Backslashes are escaped first so that the backslashes added for quotes, newlines and slashes are
// not doubled. Other control characters are left unescaped.
QString textField(const QByteArray &name, const QString &value)
{
    QString escaped = value;
    escaped.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'"', QStringLiteral("\\\""))
        .replace(u'\n', QStringLiteral("\\n"))
        .replace(u'/', QStringLiteral("\\/"));
    return QStringLiteral(",\"") + QString::fromLatin1(name) + QStringLiteral("\":\"") + escaped +
           u'"';
}

// Descriptions as owners write them: entities, markup, line breaks, or nothing.
QString descriptionOf(int k)
{
    // Positions cycle through three descriptions: 1, 4, 7… get entities, 2, 5, 8… get markup and a
    // newline, and multiples of 3 get an empty description.
    switch (k % 3) {
    case 1:
        return QStringLiteral("A poster for the &quot;Game of Thrones&quot; TV series");
    case 2:
        return QStringLiteral("Line one<br />\nSee <a href=\"https://example.org/\" "
                              "rel=\"nofollow\">the harbour</a> &amp; <b>caf&eacute;</b> "
                              "&#233;t&#xE9; &lt;3");
    default:
        return {};
    }
}

// Every licence number the service has (0 to 10), and one it added later.
int licenseOf(int k)
{
    // k 13 gives 1, k 12 gives 0, and k 11 or 23 gives 99.
    return k % 12 == 11 ? 99 : k % 12;
}

// Seconds since the Unix epoch. factFields adds one hour per position, so k 2 uploads at
// 1347660233.
constexpr qint64 FirstUpload = 1347653033;

// By k % 5: to the second, the month, the year, circa, and unknown (the upload's date).
struct Taken
{
    // The granularity values 0, 4, 6 and 8 are the ones written out as datetakengranularity.
    // unknown is set only for the last entry.
    const char *date;
    int granularity;
    bool unknown;
};
// Selected by k % 5: k 5 is exact to the second, and k 4 is the unknown date.
Taken takenOf(int k)
{
    static const Taken dates[] = {{"2012-09-14 13:02:57", 0, false},
                                  {"2011-06-01 00:00:00", 4, false},
                                  {"2010-01-01 00:00:00", 6, false},
                                  {"1955-01-01 00:00:00", 8, false},
                                  {"2012-09-14 20:03:53", 0, true}};
    return dates[k % 5];
}

// Even positions have three tags; odd ones have an empty tags string rather than no field.
QString tagsOf(int k)
{
    return k % 2 == 0 ? QStringLiteral("harbour 1950s sanfrancisco") : QString();
}

} // namespace

// Only the sizes that AlbumMedia offers for this position and that the extras ask for are listed.
// height is two thirds of the longest edge, rounded down, so 1600 gives 1066. The height is quoted
// on even positions and the width on odd ones, so each size mixes one string with one number.
QString largerSizeFields(const QString &albumId, int k, const QStringList &extras)
{
    QString fields;
    for (const QString &suffix : AlbumMedia::largerSizesOf(k)) {
        if (!extras.contains(QStringLiteral("url_") + suffix))
            continue;
        const int edge = AlbumMedia::longestEdgeOf(suffix);
        fields += textField("url_" + suffix.toLatin1(), AlbumMedia::largerUrl(albumId, k, suffix)) +
                  numberField("height_" + suffix.toLatin1(), edge * 2 / 3, k % 2 == 0) +
                  numberField("width_" + suffix.toLatin1(), edge, k % 2 == 1);
    }
    return fields;
}

QString factFields(const QString &albumId, int k, const QStringList &extras)
{
    // Even positions send license and granularity as strings; dateupload and datetakenunknown are
    // always strings.
    const bool asString = k % 2 == 0;
    QString fields;
    if (extras.contains(QStringLiteral("description")))
        fields += QStringLiteral(",\"description\":{") +
                  textField("_content", descriptionOf(k)).mid(1) + u'}';
    if (extras.contains(QStringLiteral("license")))
        fields += numberField("license", licenseOf(k), asString);
    if (extras.contains(QStringLiteral("date_upload")))
        fields += numberField("dateupload", FirstUpload + k * 3600, true);
    if (extras.contains(QStringLiteral("date_taken"))) {
        const Taken taken = takenOf(k);
        fields += textField("datetaken", QString::fromLatin1(taken.date)) +
                  numberField("datetakengranularity", taken.granularity, asString) +
                  numberField("datetakenunknown", taken.unknown ? 1 : 0, true);
    }
    // Multiples of 3 have a place, with accuracy as the string "14"; every other position has the
    // three zeros as numbers.
    if (extras.contains(QStringLiteral("geo"))) {
        // A photo without a place has all three as 0.
        if (k % 3 == 0)
            fields += QStringLiteral(",\"latitude\":37.792422,\"longitude\":-122.419109") +
                      numberField("accuracy", 14, true);
        else
            fields += QStringLiteral(",\"latitude\":0,\"longitude\":0,\"accuracy\":0");
    }
    if (extras.contains(QStringLiteral("tags")))
        fields += textField("tags", tagsOf(k));
    // Only positions with k % 4 == 1 have a machine tag; the rest send an empty string.
    if (extras.contains(QStringLiteral("machine_tags")))
        fields +=
            textField("machine_tags", k % 4 == 1 ? QStringLiteral("camera:make=leica") : QString());
    if (extras.contains(QStringLiteral("owner_name")))
        fields += textField("ownername", QStringLiteral("Test Owner"));
    if (extras.contains(QStringLiteral("path_alias")))
        fields += textField("pathalias", Owner);
    // media_status is always "ready", for photos and videos alike.
    if (extras.contains(QStringLiteral("media")))
        fields += textField("media", AlbumMedia::videoKind(albumId, k) ? QStringLiteral("video")
                                                                       : QStringLiteral("photo")) +
                  textField("media_status", QStringLiteral("ready"));
    return fields;
}

// Leaves the object open for factFields and the size fields, which the caller closes with '}'.
// isprimary is always "0", so a video is never marked primary even at position 1.
QString videoHead(const QString &albumId, int k)
{
    const QString id = albumPhotoId(albumId, k);
    return QStringLiteral("{\"id\":\"") + id + QStringLiteral("\",\"secret\":\"") + secret(id) +
           QStringLiteral("\",\"server\":\"") + LiveImageServer +
           QStringLiteral("\",\"farm\":66,\"title\":\"Video ") + QString::number(k) +
           QStringLiteral("\",\"isprimary\":\"0\",\"ispublic\":1,\"isfriend\":0,\"isfamily\":0");
}

// Only Streams videos get a frame, and only when url_o is asked for. The frame's height is a
// number and its width a string.
QString stillFrameField(const QString &albumId, int k, const QStringList &extras)
{
    if (!extras.contains(QStringLiteral("url_o")) ||
        AlbumMedia::videoKind(albumId, k) != AlbumMedia::VideoKind::Streams)
        return {};
    const QString id = albumPhotoId(albumId, k);
    const QString frame = QStringLiteral("https://") + LiveImageHost + u'/' + LiveImageServer +
                          u'/' + id + u'_' + secret(id) + QStringLiteral("_o.jpg");
    return textField("url_o", frame) + numberField("height_o", 1080, false) +
           numberField("width_o", 1920, true);
}

// The album id is the first 8 characters of AlbumIdPrefix followed by characters 2 to 10 of the
// 13-character photo id. The last three digits give the position, so an id ending in 007 is
// position 7.
QString streamInfo(const QUrlQuery &query)
{
    const QString id = query.queryItemValue(QStringLiteral("photo_id"), QUrl::FullyDecoded);
    const QString given = query.queryItemValue(QStringLiteral("secret"), QUrl::FullyDecoded);
    static const QString notFound =
        QStringLiteral("{\"stat\":\"fail\",\"code\":1,\"message\":\"Video not found\"}");
    const QString albumId = AlbumIdPrefix.left(8) + id.mid(1, 9);
    const int k = id.right(3).toInt();
    // A wrong length, an unknown album, a secret that does not match, or an item that is not a
    // video all get the same "Video not found".
    if (id.size() != 13 || !isAlbumId(albumId) || given != secret(id) ||
        !AlbumMedia::videoKind(albumId, k))
        return notFound;
    const QList<AlbumMedia::Stream> streams = AlbumMedia::streamsOf(albumId, k);
    // A video that offers no streams gets the same failure as a missing video.
    if (streams.isEmpty())
        return notFound;
    QStringList entries;
    for (const AlbumMedia::Stream &each : streams) {
        // When typeAsNumber is set, the type is written bare, as given, so it must already be a
        // valid JSON number.
        const QString type = each.typeAsNumber ? each.type : QString(u'"' + each.type + u'"');
        entries.append(QStringLiteral("{\"type\":") + type + textField("_content", each.address) +
                       u'}');
    }
    return QStringLiteral("{\"streams\":{\"stream\":[") + entries.join(u',') +
           QStringLiteral("]},\"stat\":\"ok\"}");
}

// Paths that parseStreamPath rejects, together with their s value, get a 403 with an XML
// AccessDenied body.
Response stream(const Request &request)
{
    const QUrlQuery query(QString::fromUtf8(request.query));
    const std::optional<AlbumMedia::StreamRef> ref = AlbumMedia::parseStreamPath(
        QString::fromUtf8(request.path), query.queryItemValue(QStringLiteral("s")));
    if (!ref)
        return Response::html(403, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>"
                                   "AccessDenied</Code><Message>Access denied</Message></Error>\n");
    // The bytes are chosen from the host and path only; the query, including s, plays no part.
    const QString address = QStringLiteral("https://") + QString::fromUtf8(request.host) +
                            QString::fromUtf8(request.path);
    Response response;
    // Stream404 gives a 404 page, NotAVideo gives a JPEG, and every other kind gives MP4 bytes.
    switch (ref->kind) {
    case AlbumMedia::VideoKind::Stream404:
        return Response::html(404, "<html><body><h1>404 Not Found</h1></body></html>\n");
    case AlbumMedia::VideoKind::NotAVideo:
        response.contentType = "image/jpeg";
        response.body = FakeImages::bytesFor(address);
        return response;
    default:
        response.contentType = "video/mp4";
        response.body = FakeImages::videoBytesFor(address);
        return response;
    }
}

} // namespace TodaysMedia
