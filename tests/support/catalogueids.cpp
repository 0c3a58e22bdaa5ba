/*
 * Derives every name in the 2008 catalogue from a set id alone. The photo count and page count
 * come from the set id's last three digits. Photo ids add a three-digit position to the set id.
 * Each photo's secret, farm and server come from the SHA-1 digest of its photo id, so the same id
 * always gives the same image address. parsePhotoId undoes photoId and rejects positions outside
 * the set.
 */
#include "catalogueids.h"

#include <QCryptographicHash>

#include <algorithm>

namespace CatalogueIds {

namespace {

QByteArray digestOf(const QString &photoId)
{
    return QCryptographicHash::hash(photoId.toUtf8(), QCryptographicHash::Sha1);
}

} // namespace

bool isDigits(const QString &text)
{
    // QChar::isDigit also accepts digits from other scripts, so the check below 128 keeps the text
    // to ASCII 0-9.
    return !text.isEmpty()
           && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
}

int photoCount(const QString &setId)
{
    // "72157600000000023" gives 23. A tail that does not parse gives 0 from toInt.
    return setId.right(3).toInt();
}

int pageCount(const QString &setId)
{
    // Rounds up: 23 photos give (23 + 17) / 18 = 2 pages, and 0 photos give 1 page.
    return std::max(1, (photoCount(setId) + PhotosPerPage - 1) / PhotosPerPage);
}

QString photoId(const QString &setId, int k)
{
    // ("72157600000000023", 5) gives "72157600000000023005".
    return setId + QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0'));
}

std::optional<PhotoRef> parsePhotoId(const QString &photoId)
{
    // The length check leaves at least one set digit before the three position digits.
    if (photoId.size() < 4 || !isDigits(photoId))
        return std::nullopt;
    PhotoRef ref{photoId.chopped(3), photoId.right(3).toInt()};
    // "72157600000000023024" names position 24 in a set of 23, so it gives nothing. Position 000
    // gives nothing either.
    if (ref.k < 1 || ref.k > photoCount(ref.setId))
        return std::nullopt;
    return ref;
}

QString secret(const QString &photoId)
{
    // The first 10 hex characters, which are the digest's first 5 bytes.
    return QString::fromLatin1(digestOf(photoId).toHex().left(10));
}

int farm(const QString &photoId)
{
    // Digest byte 10 modulo 9, plus 1: always a farm from 1 to 9.
    return 1 + static_cast<unsigned char>(digestOf(photoId).at(10)) % 9;
}

int server(const QString &photoId)
{
    const QByteArray digest = digestOf(photoId);
    // Digest bytes 11 and 12 read as a big-endian 16-bit value, which is then folded into the
    // range 1000..9999.
    const int value = static_cast<unsigned char>(digest.at(11)) * 256 + static_cast<unsigned char>(digest.at(12));
    return 1000 + value % 9000;
}

QString imageHost(const QString &photoId)
{
    return QStringLiteral("farm%1.static.flickr.com").arg(farm(photoId));
}

QString imageUrl(const QString &photoId, const QString &variant)
{
    return QStringLiteral("http://") + imageHost(photoId) + QLatin1Char('/') + QString::number(server(photoId))
           + QLatin1Char('/') + photoId + QLatin1Char('_') + secret(photoId) + variant + QStringLiteral(".jpg");
}

QString photoLink(const QString &setId, const QString &photoId)
{
    return QStringLiteral("/photos/") + Owner + QLatin1Char('/') + photoId + QStringLiteral("/in/set-") + setId
           + QLatin1Char('/');
}

QString setLink(const QString &setId)
{
    return QStringLiteral("/photos/") + Owner + QStringLiteral("/sets/") + setId + QLatin1Char('/');
}

} // namespace CatalogueIds
