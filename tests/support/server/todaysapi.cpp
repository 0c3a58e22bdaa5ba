// SPDX-License-Identifier: MIT
#include "server/todaysapi.h"

#include "catalogue/albummedia.h"
#include "catalogue/catalogueids.h"
#include "server/imagehost.h"
#include "server/todaysmedia.h"

#include <array>
#include <optional>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

using namespace CatalogueIds;

namespace TodaysApi {

namespace {

// Serves both as the default and as the upper limit for per_page. The hostile listings also use it
// as their page size.
constexpr int MaxPerPage = 500;

// extra is the name that follows url_ in the extras list, and suffix is the one placed in the file
// name. They differ only for "l", whose files end in "b".
struct Size
{
    const char *extra;
    const char *suffix;
    int width;
    int height;
};

// What url_X asks for, the file suffix it names and the size it reports.
constexpr std::array<Size, 11> Sizes = {{{"l", "b", 1024, 683},
                                         {"c", "c", 800, 533},
                                         {"z", "z", 640, 427},
                                         {"m", "m", 240, 160},
                                         {"o", "o", 2048, 1365},
                                         {"6k", "6k", 6144, 4096},
                                         {"5k", "5k", 5120, 3413},
                                         {"4k", "4k", 4096, 2731},
                                         {"3k", "3k", 3072, 2048},
                                         {"k", "k", 2048, 1365},
                                         {"h", "h", 1600, 1067}}};

// failure turns this into a reply with "stat":"fail", the code as a number and the message as a
// string.
struct Failure
{
    int code;
    const char *message;
};

// Returns an empty string when the item is missing. FullyDecoded turns percent escapes such as %2C
// back into their characters.
QString value(const QUrlQuery &query, const QString &name)
{
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

// Writes URLs with "\/", which JSON accepts as a slash. No other escaping is done, so the text
// must not contain quotes or backslashes.
QString escapedSlashes(QString text)
{
    return text.replace(QLatin1Char('/'), QStringLiteral("\\/"));
}

// Adds quotes without escaping anything. Callers pass only ids, numbers and plain titles.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Accepts exactly 32 lowercase hex digits, so uppercase digits and an empty key are both refused.
// The expression is compiled once because it is static.
bool isKeyShaped(const QString &key)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9a-f]{32}$"));
    return shape.match(key).hasMatch();
}

// Method names must match exactly; any other spelling gets error 112 from refusal.
const QString GetPhotos = QStringLiteral("flickr.photosets.getPhotos");
const QString GetStreamInfo = QStringLiteral("flickr.video.getStreamInfo");
const QString GetInfo = QStringLiteral("flickr.photosets.getInfo");

// The expired key is tested first, so it gets the "expired" message even if it has the right
// shape.
std::optional<Failure> keyRefusal(const QUrlQuery &query)
{
    const QString key = value(query, QStringLiteral("api_key"));
    if (key == ExpiredSiteKey)
        return Failure{100, "Invalid API Key (Key has expired)"};
    if (!isKeyShaped(key))
        return Failure{100, "Invalid API Key (Key not found)"};
    return std::nullopt;
}

// Checks run in this order: method, then key, then user and album. getStreamInfo skips the user
// and album checks because streamInfo does its own. user_id is checked only when it is present, so
// leaving it out is accepted.
std::optional<Failure> refusal(const QUrlQuery &query)
{
    const QString method = value(query, QStringLiteral("method"));
    if (method != GetPhotos && method != GetStreamInfo && method != GetInfo)
        return Failure{112, "Method not found"};
    if (std::optional<Failure> refused = keyRefusal(query))
        return refused;
    if (method == GetStreamInfo)
        return std::nullopt;
    if (query.hasQueryItem(QStringLiteral("user_id")) &&
        value(query, QStringLiteral("user_id")) != OwnerNsid)
        return Failure{2, "User not found"};
    const QString albumId = value(query, QStringLiteral("photoset_id"));
    // A guest-pass-only album is refused here even though its web page can be shown with the
    // cookie. The API never accepts a guest pass.
    if (!isAlbumId(albumId) || albumMode(albumId) == AlbumMode::GuestPassOnly ||
        albumMode(albumId) == AlbumMode::ApiRefuses)
        return Failure{1, "Photoset not found"};
    return std::nullopt;
}

// A value that is not a number, or is zero or negative, gives the fallback, so page=0 or page=abc
// both become page 1.
int positiveNumber(const QUrlQuery &query, const QString &name, int fallback)
{
    bool ok = false;
    const int number = value(query, name).toInt(&ok);
    return ok && number > 0 ? number : fallback;
}

// Sizes come back in a mix of numbers and strings, as the real API sends them.
QString sizeFields(const QString &albumId, int k, const QStringList &extras)
{
    // Fields follow the order of the Sizes table, not the order of the extras.
    QString fields;
    for (const Size &size : Sizes) {
        const QString extra = QString::fromLatin1(size.extra);
        // Only exact names such as url_z match, and extras matches case-sensitively.
        if (!extras.contains(QStringLiteral("url_") + extra))
            continue;
        // The original has a secret and format of its own, and only some photos offer it.
        const QString suffix = QString::fromLatin1(size.suffix);
        // So have the sizes above 1024 pixels, offered by some photos only.
        static const QStringList larger = QStringLiteral("6k 5k 4k 3k k h").split(u' ');
        // The albums of media offer theirs on their own terms (TodaysMedia).
        if (larger.contains(suffix) && albumMode(albumId) == AlbumMode::WithMedia)
            continue;
        // "o" takes its URL from the album's original, the larger sizes from albumLargerUrl, and
        // every other size from the plain image URL. An empty URL means the photo lacks that size,
        // and the whole group of three fields is then left out.
        const QString url = suffix == QStringLiteral("o") ? albumOriginalUrl(albumId, k)
                            : larger.contains(suffix)     ? albumLargerUrl(albumId, k, suffix)
                                                          : albumImageUrl(albumId, k, suffix);
        if (url.isEmpty())
            continue;
        // The height is a number and the width a quoted string. For url_z this gives
        // ,"url_z":"https:\/\/…","height_z":427,"width_z":"640".
        fields += QStringLiteral(",\"url_") + extra + QStringLiteral("\":") +
                  quoted(escapedSlashes(url)) + QStringLiteral(",\"height_") + extra +
                  QStringLiteral("\":") + QString::number(size.height) +
                  QStringLiteral(",\"width_") + extra + QStringLiteral("\":") +
                  quoted(QString::number(size.width));
    }
    return fields;
}

// Only position 1 has isprimary "1", which agrees with the "primary" that photoset reports.
QString photo(const QString &albumId, int k, const QStringList &extras)
{
    const QString id = albumPhotoId(albumId, k);
    QString json = QStringLiteral("{\"id\":") + quoted(id) + QStringLiteral(",\"secret\":") +
                   quoted(secret(id)) + QStringLiteral(",\"server\":") + quoted(LiveImageServer) +
                   QStringLiteral(",\"farm\":66,\"title\":") +
                   quoted(QStringLiteral("Photo ") + QString::number(k)) +
                   QStringLiteral(",\"isprimary\":") +
                   quoted(k == 1 ? QStringLiteral("1") : QStringLiteral("0")) +
                   QStringLiteral(",\"ispublic\":1,\"isfriend\":0,\"isfamily\":0");
    const QString original = albumOriginalFileName(albumId, k);
    // originalsecret is the second '_'-separated part of the original's file name, so
    // "id_abc_o.jpg" gives "abc". Both fields are left out when the photo has no original.
    if (extras.contains(QStringLiteral("original_format")) && !original.isEmpty())
        json += QStringLiteral(",\"originalsecret\":") +
                quoted(original.section(QLatin1Char('_'), 1, 1)) +
                QStringLiteral(",\"originalformat\":") + quoted(albumOriginalFormat(k));
    // In media albums sizeFields skips the larger sizes, and TodaysMedia adds them on its own
    // terms here, after the plain sizes.
    const QString mediaSizes = albumMode(albumId) == AlbumMode::WithMedia
                                   ? TodaysMedia::largerSizeFields(albumId, k, extras)
                                   : QString();
    return json + TodaysMedia::factFields(albumId, k, extras) + sizeFields(albumId, k, extras) +
           mediaSizes + QLatin1Char('}');
}

// A video: its frames in the sizes asked for, never its stream.
QString video(const QString &albumId, int k, QStringList extras)
{
    // The still frame is worked out before url_o is removed, because stillFrameField needs to see
    // that url_o was asked for. The removal keeps sizeFields from adding an original URL of its
    // own. extras is taken by copy, so the caller's list is unchanged for the next item.
    const QString stillFrame = TodaysMedia::stillFrameField(albumId, k, extras);
    extras.removeAll(QStringLiteral("url_o"));
    return TodaysMedia::videoHead(albumId, k) + TodaysMedia::factFields(albumId, k, extras) +
           sizeFields(albumId, k, extras) + stillFrame + QLatin1Char('}');
}

// The positions listed: every item, or with media=photos the photos only.
QList<int> listedPositions(const QString &albumId, const QUrlQuery &query)
{
    // Only the exact value "photos" filters anything; any other value, or none, lists every item.
    const bool photosOnly = value(query, QStringLiteral("media")) == QStringLiteral("photos");
    QList<int> positions;
    // Positions start at 1, matching albumPhotoId and the "Photo k" titles.
    for (int k = 1; k <= albumPhotoCount(albumId); ++k) {
        if (!photosOnly || !AlbumMedia::videoKind(albumId, k))
            positions.append(k);
    }
    return positions;
}

// Pages are cut from the filtered positions. With 1200 items and per_page 500, pages is 3 and page
// 3 lists indexes 1000 to 1199. A page past the end gives an empty photo list but still reports
// the page number asked for. An empty album still reports one page.
QString photoset(const QString &albumId, const QUrlQuery &query)
{
    const QList<int> positions = listedPositions(albumId, query);
    const int count = int(positions.size());
    const int perPage =
        std::min(positiveNumber(query, QStringLiteral("per_page"), MaxPerPage), MaxPerPage);
    const int page = positiveNumber(query, QStringLiteral("page"), 1);
    const int pages = std::max(1, (count + perPage - 1) / perPage);
    // With no extras the list holds a single empty string, which matches no field, so only the
    // base fields are written.
    const QStringList extras = value(query, QStringLiteral("extras")).split(QLatin1Char(','));

    QStringList photos;
    for (int i = (page - 1) * perPage; i < std::min(page * perPage, count); ++i) {
        const int k = positions.at(i);
        photos.append(AlbumMedia::videoKind(albumId, k) ? video(albumId, k, extras)
                                                        : photo(albumId, k, extras));
    }

    // per_page and perpage carry the same value under both spellings. total is a quoted string
    // while page and pages are numbers. The title uses the album id's last six characters.
    return QStringLiteral("{\"photoset\":{\"id\":") + quoted(albumId) +
           QStringLiteral(",\"primary\":") + quoted(albumPhotoId(albumId, 1)) +
           QStringLiteral(",\"owner\":") + quoted(OwnerNsid) +
           QStringLiteral(",\"ownername\":\"Test Owner\",\"photo\":[") +
           photos.join(QLatin1Char(',')) + QStringLiteral("],\"page\":") + QString::number(page) +
           QStringLiteral(",\"per_page\":") + QString::number(perPage) +
           QStringLiteral(",\"perpage\":") + QString::number(perPage) +
           QStringLiteral(",\"pages\":") + QString::number(pages) + QStringLiteral(",\"total\":") +
           quoted(QString::number(count)) + QStringLiteral(",\"title\":") +
           quoted(QStringLiteral("Album ") + albumId.right(6)) +
           QStringLiteral("},\"stat\":\"ok\"}");
}

// The album's own facts, as flickr.photosets.getInfo gives them: texts as {"_content"},
// the description with entities and markup, the owner's user name and full name.
QString albumInfo(const QString &albumId)
{
    // photos is the full item count, with no media filter applied.
    return QStringLiteral("{\"photoset\":{\"id\":") + quoted(albumId) +
           QStringLiteral(",\"owner\":") + quoted(OwnerNsid) +
           QStringLiteral(",\"username\":\"tester\",\"ownername\":\"Test Owner\","
                          "\"photos\":") +
           QString::number(albumPhotoCount(albumId)) +
           QStringLiteral(",\"count_views\":\"12\",\"title\":{\"_content\":") +
           quoted(QStringLiteral("Album ") + albumId.right(6)) +
           QStringLiteral("},\"description\":{\"_content\":\"The &quot;harbour&quot; "
                          "<b>in 1955<\\/b><br \\/>\\nSecond line\"}},\"stat\":\"ok\"}");
}

// A listing that misbehaves as the key asks: its photos are new on every page asked for.
struct HostileListing
{
    // Compared with api_key exactly, with no shape check.
    const char *key;
    int photosPerPage;
    int pages;
    // The page the reply names, for the page asked for.
    int (*pageNamed)(int asked);
};

// listing-page0 always claims page 0. listing-backwards claims one page fewer than asked, but
// never less than 1. The last two claim 1000 pages, the last with 105,000 photos on each.
const HostileListing HostileListings[] = {
    {"listing-page0", MaxPerPage, 5, [](int) { return 0; }},
    {"listing-backwards", MaxPerPage, 5, [](int asked) { return std::max(1, asked - 1); }},
    {"listing-1000pages", MaxPerPage, 1000, [](int asked) { return asked; }},
    {"listing-hugepages", 105'000, 1000, [](int asked) { return asked; }},
};

// Each id is the page number times 1,000,000 plus the index on the page, so page 3 item 7 is
// 3000007. No id repeats across pages, because even 105,000 photos stay below 1,000,000. qint64
// keeps large page numbers from overflowing.
QString hostilePhotoset(const HostileListing &listing, int asked)
{
    QString photos;
    for (int i = 0; i < listing.photosPerPage; ++i) {
        const QString id = QString::number(qint64(asked) * 1'000'000 + i);
        photos += QStringLiteral("{\"url_l\":\"https:\\/\\/live.staticflickr.com\\/65535\\/") + id +
                  QStringLiteral("_a_b.jpg\"},");
    }
    // Removes the trailing comma. Every listing has at least one photo per page, so there is
    // always a comma to remove.
    photos.chop(1);
    return QStringLiteral("{\"photoset\":{\"photo\":[") + photos + QStringLiteral("],\"page\":") +
           QString::number(listing.pageNamed(asked)) + QStringLiteral(",\"pages\":") +
           QString::number(listing.pages) + QStringLiteral(",\"total\":") +
           QString::number(qint64(listing.pages) * listing.photosPerPage) +
           QStringLiteral("},\"stat\":\"ok\"}");
}

// Runs before refusal, so these keys get replies even though they are not 32 hex digits. For any
// other key it returns nothing, and the normal checks apply.
std::optional<Response> hostile(const QUrlQuery &query)
{
    const QString key = value(query, QStringLiteral("api_key"));
    if (key == QStringLiteral("stall"))
        return ImageHost::stall();
    for (const HostileListing &listing : HostileListings) {
        if (key != QLatin1String(listing.key))
            continue;
        Response response;
        response.contentType = "application/json; charset=utf-8";
        response.body =
            hostilePhotoset(listing, positiveNumber(query, QStringLiteral("page"), 1)).toUtf8();
        return response;
    }
    return std::nullopt;
}

QString failure(const Failure &failure)
{
    const QString message = QString::fromLatin1(failure.message);
    return QStringLiteral("{\"stat\":\"fail\",\"code\":") + QString::number(failure.code) +
           QStringLiteral(",\"message\":") + quoted(message) + QLatin1Char('}');
}

} // namespace

// Accepts the REST path with or without its trailing slash. Every other path gets a 404 HTML page.
Response answer(const Request &request)
{
    if (request.path != "/services/rest/" && request.path != "/services/rest")
        return Response::html(404, "<html><body><h1>Not Found</h1></body></html>\n");

    const QUrlQuery query(QString::fromUtf8(request.query));
    if (std::optional<Response> misbehaving = hostile(query))
        return *misbehaving;
    const std::optional<Failure> refused = refusal(query);
    // A refusal takes priority. Otherwise the method chooses among stream info, album info and the
    // photo listing; getPhotos is the remaining case because refusal has already turned away
    // unknown methods.
    QString json = refused ? failure(*refused)
                   : value(query, QStringLiteral("method")) == GetStreamInfo
                       ? TodaysMedia::streamInfo(query)
                   : value(query, QStringLiteral("method")) == GetInfo
                       ? albumInfo(value(query, QStringLiteral("photoset_id")))
                       : photoset(value(query, QStringLiteral("photoset_id")), query);
    Response response;
    // Only nojsoncallback=1 gives plain JSON. Any other value, or none, wraps the reply, failures
    // included, in jsonFlickrApi(…) and sends it as JavaScript.
    if (value(query, QStringLiteral("nojsoncallback")) == QStringLiteral("1")) {
        response.contentType = "application/json; charset=utf-8";
    } else {
        json = QStringLiteral("jsonFlickrApi(") + json + QLatin1Char(')');
        response.contentType = "text/javascript; charset=utf-8";
    }
    response.body = json.toUtf8();
    return response;
}

} // namespace TodaysApi
