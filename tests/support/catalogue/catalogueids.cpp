// SPDX-License-Identifier: MIT
#include "catalogue/catalogueids.h"

#include <algorithm>
#include <QCryptographicHash>
#include <QStringList>

namespace CatalogueIds {

namespace {

// SHA-1 of the id's UTF-8 bytes, the source of the secret, farm and server, so each is fixed by
// the id alone.
QByteArray digestOf(const QString &photoId)
{
    return QCryptographicHash::hash(photoId.toUtf8(), QCryptographicHash::Sha1);
}

} // namespace

bool isDigits(const QString &text)
{
    // QChar::isDigit also accepts other scripts' digits; the bound below 128 keeps only 0 to 9.
    // Empty text is false.
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(),
                                          [](QChar c) { return c.isDigit() && c.unicode() < 128; });
}

int photoCount(const QString &setId)
{
    // "72157600000000005" gives 5; no check is made, and non-digits read as 0.
    return setId.right(3).toInt();
}

int pageCount(const QString &setId)
{
    // Ceiling division with a floor of one: 0 photos give 1 page, 18 give 1, 19 give 2.
    return std::max(1, (photoCount(setId) + PhotosPerPage - 1) / PhotosPerPage);
}

QString photoId(const QString &setId, int k)
{
    // k is padded to at least three digits; above 999 it takes four, which parsePhotoId would
    // split differently, so k must stay in 1 to 999 for ids to round-trip.
    return setId + QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0'));
}

std::optional<PhotoRef> parsePhotoId(const QString &photoId)
{
    // Four digits at least, so one digit is left for the set id after the three for k.
    if (photoId.size() < 4 || !isDigits(photoId))
        return std::nullopt;
    PhotoRef ref{photoId.chopped(3), photoId.right(3).toInt()};
    // k of 0 or past the set's count is refused, for example k = 6 in a set ending "005".
    if (ref.k < 1 || ref.k > photoCount(ref.setId))
        return std::nullopt;
    return ref;
}

QString secret(const QString &photoId)
{
    return QString::fromLatin1(digestOf(photoId).toHex().left(10));
}

int farm(const QString &photoId)
{
    // Digest byte 10 modulo 9, plus 1: farms 1 to 9.
    return 1 + static_cast<unsigned char>(digestOf(photoId).at(10)) % 9;
}

int server(const QString &photoId)
{
    const QByteArray digest = digestOf(photoId);
    // Bytes 11 and 12 read big-endian give 0 to 65535, reduced to 1000 to 9999, always four
    // digits.
    const int value =
        static_cast<unsigned char>(digest.at(11)) * 256 + static_cast<unsigned char>(digest.at(12));
    return 1000 + value % 9000;
}

QString imageHost(const QString &photoId)
{
    return QStringLiteral("farm%1.static.flickr.com").arg(farm(photoId));
}

QString imageUrl(const QString &photoId, const QString &variant)
{
    // Plain http on the farm host, unlike the album addresses, which use https on the live host.
    return QStringLiteral("http://") + imageHost(photoId) + QLatin1Char('/') +
           QString::number(server(photoId)) + QLatin1Char('/') + photoId + QLatin1Char('_') +
           secret(photoId) + variant + QStringLiteral(".jpg");
}

QString photoLink(const QString &setId, const QString &photoId)
{
    return QStringLiteral("/photos/") + Owner + QLatin1Char('/') + photoId +
           QStringLiteral("/in/set-") + setId + QLatin1Char('/');
}

QString setLink(const QString &setId)
{
    return QStringLiteral("/photos/") + Owner + QStringLiteral("/sets/") + setId + QLatin1Char('/');
}

QString largeFileName(const QString &setId, int k)
{
    const QString id = photoId(setId, k);
    return id + QLatin1Char('_') + secret(id) + QStringLiteral("_b.jpg");
}

QString mediumFileName(const QString &setId, int k)
{
    const QString id = photoId(setId, k);
    return id + QLatin1Char('_') + secret(id) + QStringLiteral(".jpg");
}

QString albumId(AlbumMode mode, int count, AlbumPageForm form)
{
    // Nine prefix digits, "000", the form digit, the mode digit and a three-digit count make 17
    // digits for counts 0 to 999; WithMedia, 12, Now gives "72177720300006012".
    return AlbumIdPrefix + QStringLiteral("000") + QString::number(static_cast<int>(form)) +
           QString::number(static_cast<int>(mode)) +
           QStringLiteral("%1").arg(count, 3, 10, QLatin1Char('0'));
}

bool isAlbumId(const QString &text)
{
    if (text.size() != 17 || !isDigits(text) || !text.startsWith(AlbumIdPrefix))
        return false;
    // All digits, so digitValue is never negative and only the upper bounds need checking.
    return text.at(12).digitValue() <= static_cast<int>(AlbumPageForm::AsOnceDescribed) &&
           text.at(13).digitValue() <= static_cast<int>(AlbumMode::WithMedia);
}

AlbumPageForm albumPageForm(const QString &albumId)
{
    // Counted from the end: in a 17-digit id the form is at index 12 and the mode at 13; the id
    // must have at least five characters.
    return static_cast<AlbumPageForm>(albumId.at(albumId.size() - 5).digitValue());
}

AlbumMode albumMode(const QString &albumId)
{
    return static_cast<AlbumMode>(albumId.at(albumId.size() - 4).digitValue());
}

int albumPhotoCount(const QString &albumId)
{
    return albumId.right(3).toInt();
}

int albumPageCount(const QString &albumId)
{
    const AlbumMode mode = albumMode(albumId);
    // The partial modes show a single page whatever the count.
    if (mode == AlbumMode::PartialPage || mode == AlbumMode::ApiRefuses)
        return 1;
    // 250 photos give 3 pages; 0 photos still give 1.
    return std::max(1, (albumPhotoCount(albumId) + AlbumPhotosPerPage - 1) / AlbumPhotosPerPage);
}

QString albumPhotoId(const QString &albumId, int k)
{
    // The last nine digits cover "203", "000", form, mode and count, so photo ids differ between
    // albums that differ in any of these.
    return QLatin1Char('5') + albumId.right(9) +
           QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0'));
}

QString albumFileName(const QString &albumId, int k, const QString &suffix)
{
    const QString id = albumPhotoId(albumId, k);
    return id + QLatin1Char('_') + secret(id) + QLatin1Char('_') + suffix + QStringLiteral(".jpg");
}

QString albumOriginalFormat(int k)
{
    static const QString formats[] = {QString(), QStringLiteral("jpg"), QStringLiteral("png"),
                                      QStringLiteral("gif"), QStringLiteral("webp")};
    // k must not be negative, as k % 5 indexes the table; multiples of 5 land on the empty entry.
    return formats[k % 5];
}

QString albumOriginalFileName(const QString &albumId, int k)
{
    const QString format = albumOriginalFormat(k);
    if (format.isEmpty())
        return {};
    const QString id = albumPhotoId(albumId, k);
    // Hex digits 11 to 20 of the digest, distinct from the first ten that secret uses.
    const QString originalSecret = QString::fromLatin1(digestOf(id).toHex().mid(10, 10));
    return id + QLatin1Char('_') + originalSecret + QStringLiteral("_o.") + format;
}

QString albumOriginalUrl(const QString &albumId, int k)
{
    const QString name = albumOriginalFileName(albumId, k);
    if (name.isEmpty())
        return {};
    return QStringLiteral("https://") + LiveImageHost + QLatin1Char('/') + LiveImageServer +
           QLatin1Char('/') + name;
}

QString albumLargerUrl(const QString &albumId, int k, const QString &key)
{
    static const QStringList keys = {QStringLiteral("6k"), QStringLiteral("5k"),
                                     QStringLiteral("4k"), QStringLiteral("3k"),
                                     QStringLiteral("k"),  QStringLiteral("h")};
    // Rank 0 is "6k" and rank 5 is "h"; an unknown key gives -1.
    const qsizetype rank = keys.indexOf(key);
    // How many of the sizes, counted from 1600 up, the photo offers.
    static const int offered[] = {2, 1, 0, 6};
    // keys.size() - rank counts the sizes from 1600 up to this key: "h" 1, "k" 2, "6k" 6. For k =
    // 8, offered[0] is 2, so only "h" and "k" pass; for k = 7 all six pass.
    if (k < 7 || rank < 0 || keys.size() - rank > offered[k % 4])
        return {};
    const QString id = albumPhotoId(albumId, k);
    // The same size-secret formula as AlbumMedia::largerFileName uses for an id and suffix.
    const QString sizeSecret = QString::fromLatin1(digestOf(id + key).toHex().left(10));
    return QStringLiteral("https://") + LiveImageHost + QLatin1Char('/') + LiveImageServer +
           QLatin1Char('/') + id + QLatin1Char('_') + sizeSecret + QLatin1Char('_') + key +
           QStringLiteral(".jpg");
}

QString albumImageUrl(const QString &albumId, int k, const QString &suffix)
{
    return QStringLiteral("https://") + LiveImageHost + QLatin1Char('/') + LiveImageServer +
           QLatin1Char('/') + albumFileName(albumId, k, suffix);
}

QString albumLink(const QString &albumId)
{
    // No trailing slash, unlike setLink and photoLink.
    return QStringLiteral("/photos/") + Owner + QStringLiteral("/albums/") + albumId;
}

} // namespace CatalogueIds
