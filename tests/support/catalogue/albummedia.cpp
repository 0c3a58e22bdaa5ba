// SPDX-License-Identifier: MIT
#include "catalogue/albummedia.h"

#include "catalogue/catalogueids.h"

#include <QCryptographicHash>
#include <QRegularExpression>

using namespace CatalogueIds;

namespace AlbumMedia {

namespace {

// Every fourth position is a video: an album of 12 items has videos at 4, 8 and 12, and videoCount
// gives 12 / 4 = 3.
constexpr int VideoEvery = 4;
// The number of VideoKind values; videoKind cycles through them in the order they are declared.
constexpr int VideoKinds = 5;

// SHA-1 of the text's UTF-8 bytes, so the same input always gives the same size secret or stream
// token and tests can predict each address.
QByteArray digestOf(const QString &text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1);
}

// The path is appended right after the host, so it must begin with '/'.
QString liveAddress(const QString &path)
{
    return QStringLiteral("https://") + LiveImageHost + path;
}

// Photo ids of an album are "5" + its last 9 digits + k, and every album id begins
// with the same 8 digits before those 9.
std::optional<std::pair<QString, int>> albumAndPosition(const QString &photoId)
{
    // Thirteen digits: '5', the nine digits taken from the end of the album id, then the position
    // in three digits; "5300006012004" gives "300006012" and 4.
    static const QRegularExpression shape(QStringLiteral("^5([0-9]{9})([0-9]{3})$"));
    const QRegularExpressionMatch match = shape.match(photoId);
    if (!match.hasMatch())
        return std::nullopt;
    // The prefix's first 8 digits plus the 9 captured ones rebuild the 17-digit id, here
    // "72177720300006012"; isAlbumId then rejects an unknown form or mode digit.
    const QString albumId = AlbumIdPrefix.left(8) + match.captured(1);
    if (!isAlbumId(albumId))
        return std::nullopt;
    return std::pair{albumId, match.captured(2).toInt()};
}

} // namespace

QStringList largerSizesOf(int k)
{
    // A negative k leaves a negative remainder and falls to the default, none. k = 5 gives "h" and
    // "k", k = 6 "h" alone, k = 7 all six, k = 8 none.
    switch (k % 4) {
    case 1:
        return LargerSuffixes.mid(0, 2);
    case 2:
        return LargerSuffixes.mid(0, 1);
    case 3:
        return LargerSuffixes;
    default:
        return {};
    }
}

int longestEdgeOf(const QString &suffix)
{
    // "h" and "k" are fixed; every other suffix reads the number before its last character times
    // 1024, so "3k" gives 3072, and a suffix with no number there gives 0.
    if (suffix == QStringLiteral("h"))
        return 1600;
    if (suffix == QStringLiteral("k"))
        return 2048;
    return suffix.chopped(1).toInt() * 1024;
}

QString largerFileName(const QString &albumId, int k, const QString &suffix)
{
    // Only a size the photo offers gets a name; the empty result passes through largerUrl
    // unchanged.
    if (!largerSizesOf(k).contains(suffix))
        return {};
    const QString id = albumPhotoId(albumId, k);
    // Hashing the id and the suffix together gives each size a secret of its own, distinct from
    // the photo's own secret.
    const QString sizeSecret = QString::fromLatin1(digestOf(id + suffix).toHex().left(10));
    return id + u'_' + sizeSecret + u'_' + suffix + QStringLiteral(".jpg");
}

QString largerUrl(const QString &albumId, int k, const QString &suffix)
{
    const QString name = largerFileName(albumId, k, suffix);
    return name.isEmpty() ? QString() : liveAddress(u'/' + LiveImageServer + u'/' + name);
}

std::optional<VideoKind> videoKind(const QString &albumId, int k)
{
    // Only WithMedia albums, positions 1 to N, and multiples of VideoEvery have a kind.
    if (albumMode(albumId) != AlbumMode::WithMedia || k < 1 || k > albumPhotoCount(albumId) ||
        k % VideoEvery != 0)
        return std::nullopt;
    // k = 4 gives Streams, 8 NumberTypes, 12 CallFails, 16 Stream404, 20 NotAVideo, and 24 wraps
    // round to Streams.
    return static_cast<VideoKind>((k / VideoEvery - 1) % VideoKinds);
}

int videoCount(const QString &albumId)
{
    return albumMode(albumId) == AlbumMode::WithMedia ? albumPhotoCount(albumId) / VideoEvery : 0;
}

int photoOnlyCount(const QString &albumId)
{
    return albumPhotoCount(albumId) - videoCount(albumId);
}

QString streamToken(const QString &photoId, const QString &type)
{
    // Base64url of the SHA-1 of "stream <id> <type>" without padding, 27 characters, so a token
    // binds both the id and the type.
    return QString::fromLatin1(
        digestOf(QStringLiteral("stream ") + photoId + u' ' + type)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString streamUrl(const QString &albumId, int k, const QString &type)
{
    // No check is made that the item offers this type; parseStreamPath makes that check when the
    // address comes back.
    const QString id = albumPhotoId(albumId, k);
    return liveAddress(QStringLiteral("/video/") + id + u'/' + secret(id) + u'/' + type +
                       QStringLiteral(".mp4?s=") + streamToken(id, type));
}

QList<Stream> streamsOf(const QString &albumId, int k)
{
    const std::optional<VideoKind> kind = videoKind(albumId, k);
    if (!kind)
        return {};
    struct Offer
    {
        const char *type;
        bool typeAsNumber;
    };
    QList<Offer> offers;
    // CallFails leaves offers empty, so its list is as empty as a non-video's.
    switch (*kind) {
    case VideoKind::Streams:
        offers = {{"iphone_wifi", false},
                  {"720p", false},
                  {"1080p", false},
                  {"360p", false},
                  {"700", true}};
        break;
    case VideoKind::NumberTypes:
        offers = {{"100", false}, {"300", false}, {"appletv", false}, {"700", true}};
        break;
    case VideoKind::CallFails:
        break;
    case VideoKind::Stream404:
        offers = {{"720p", false}};
        break;
    case VideoKind::NotAVideo:
        offers = {{"orig", false}};
        break;
    }
    QList<Stream> streams;
    for (const Offer &offer : offers) {
        const QString type = QString::fromLatin1(offer.type);
        // Each stream's address carries its own token.
        streams.append({type, offer.typeAsNumber, streamUrl(albumId, k, type)});
    }
    return streams;
}

QString videoFileName(const QString &albumId, int k)
{
    return albumPhotoId(albumId, k) + QStringLiteral(".mp4");
}

std::optional<StreamRef> parseStreamPath(const QString &path, const QString &token)
{
    static const QRegularExpression shape(
        QStringLiteral("^/video/([0-9]+)/([0-9a-f]+)/([a-z0-9_]+)\\.mp4$"));
    const QRegularExpressionMatch match = shape.match(path);
    if (!match.hasMatch())
        return std::nullopt;
    const QString id = match.captured(1);
    // Accepted only when the id maps back to a valid album, the second segment equals the id's
    // secret, and the token is the one made for this id and type.
    const auto position = albumAndPosition(id);
    if (!position || match.captured(2) != secret(id) || token != streamToken(id, match.captured(3)))
        return std::nullopt;
    const std::optional<VideoKind> kind = videoKind(position->first, position->second);
    if (!kind)
        return std::nullopt;
    // The type must also be one that streamsOf offers, so a correctly signed address for a type
    // the item lacks, or for any CallFails item, gives none.
    for (const Stream &stream : streamsOf(position->first, position->second)) {
        if (stream.type == match.captured(3))
            return StreamRef{position->first, position->second, *kind};
    }
    return std::nullopt;
}

} // namespace AlbumMedia
