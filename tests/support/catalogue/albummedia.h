// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

// What today's albums hold besides photos of up to 1024 pixels: the larger sizes
// (every album), videos (albums of mode WithMedia), and the facts the API's extras
// give about each item. Derived from the album id and position alone, as the rest of
// the catalogue is.
namespace AlbumMedia {

// --- Larger sizes, every album ---
//
// By k % 4: 0 none (capped at 1024, as free accounts' photos are since 2025);
// 1 h and k; 2 h only; 3 h, k, 3k, 4k, 5k and 6k. So every odd k offers 2048 pixels.
// Each size has a secret of its own: "<id>_<size secret>_<suffix>.jpg".
inline const QStringList LargerSuffixes = {QStringLiteral("h"),  QStringLiteral("k"),
                                           QStringLiteral("3k"), QStringLiteral("4k"),
                                           QStringLiteral("5k"), QStringLiteral("6k")};
// The larger suffixes photo k offers, smallest first.
QStringList largerSizesOf(int k);
// Longest edge in pixels of a larger suffix: 1600, 2048, 3072, 4096, 5120, 6144.
int longestEdgeOf(const QString &suffix);
// "PHOTOID_SIZESECRET_SUFFIX.jpg" and its https address on the live host; empty when
// the photo does not offer that size.
QString largerFileName(const QString &albumId, int k, const QString &suffix);
QString largerUrl(const QString &albumId, int k, const QString &suffix);

// --- Videos, in albums of mode WithMedia ---
//
// Every fourth item (k % 4 = 0) is a video; by (k / 4 - 1) % 5 it is
enum class VideoKind {
    // streams iphone_wifi, 720p, 1080p, 360p and 700 (a number), in that order: the
    // best is 1080p; its url_o is a still frame (a JPEG).
    Streams,
    // streams 100, 300, appletv and 700 (a number): the best is 700.
    NumberTypes,
    // the stream call answers "stat":"fail", code 1 "Video not found".
    CallFails,
    // one stream, 720p, whose address answers 404.
    Stream404,
    // one stream, orig, whose address answers a JPEG.
    NotAVideo,
};
std::optional<VideoKind> videoKind(const QString &albumId, int k);
int videoCount(const QString &albumId);
// The album's items that are photos: its count less its videos.
int photoOnlyCount(const QString &albumId);

struct Stream
{
    QString type;
    // Sent as a JSON number rather than a string.
    bool typeAsNumber = false;
    QString address;
};
// The streams the video's stream call names, in the order it names them; empty for a
// call that fails or an item that is no video.
QList<Stream> streamsOf(const QString &albumId, int k);
// The signed token a stream address carries as "?s=": stream addresses without it
// answer 403, as signed addresses whose signature is wrong do.
QString streamToken(const QString &photoId, const QString &type);
// https://live.staticflickr.com/video/<id>/<secret>/<type>.mp4?s=<token>
QString streamUrl(const QString &albumId, int k, const QString &type);
// "<id>.mp4", what a client saves the video as.
QString videoFileName(const QString &albumId, int k);
// The item that a path under /video/ names with the right token, and its kind; none
// when the path or the token is wrong.
struct StreamRef
{
    QString albumId;
    int k = 0;
    VideoKind kind = VideoKind::Streams;
};
std::optional<StreamRef> parseStreamPath(const QString &path, const QString &token);

} // namespace AlbumMedia
