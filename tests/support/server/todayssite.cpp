// SPDX-License-Identifier: MIT
#include "server/todayssite.h"

#include "catalogue/catalogueids.h"
#include "server/albumpage.h"
#include "server/otherpages.h"

#include <QRegularExpression>
#include <QUrlQuery>

using namespace CatalogueIds;

namespace {

// Accepts only the owner "tester" or the numeric owner id, under albums or sets. Group 2 is the
// album id and group 3 the page, so "/photos/tester/sets/123/page2/" gives album 123, page 2. The
// /with/ part is accepted and ignored.
QRegularExpressionMatch matchAlbumPath(const QByteArray &path)
{
    // Owner, album id, optional "/pageN", optional "/with/PHOTOID", optional "/".
    static const QRegularExpression albumPath(
        QStringLiteral("^/photos/(tester|12345678@N02)/(?:albums|sets)/([0-9]+)(?:/"
                       "page([0-9]+))?(?:/with/[0-9]+)?/?$"));
    return albumPath.match(QString::fromUtf8(path));
}

QByteArray albumAddress(const QString &albumId)
{
    return (QStringLiteral("https://") + WebHost + albumLink(albumId)).toUtf8();
}

Response notFound()
{
    return Response::html(404, AlbumPage::notFound());
}

// At least four parts and a non-empty code are required; any further parts are ignored. Every
// valid code redirects to GuestPassAlbum, and the code is stored as the cookie.
Response guestPass(const QByteArray &path)
{
    const QList<QByteArray> parts = path.split('/');
    // "", "gp", owner, code
    if (parts.size() < 4 || parts.at(3).isEmpty())
        return notFound();
    Response response = Response::redirect(302, albumAddress(GuestPassAlbum));
    response.headers.emplace_back("Set-Cookie",
                                  "guestpass=" + parts.at(3) +
                                      "; Path=/; Domain=.flickr.com; Secure; HttpOnly");
    return response;
}

} // namespace

bool TodaysSite::isAlbumPath(const QByteArray &path)
{
    const QRegularExpressionMatch match = matchAlbumPath(path);
    // Also requires the captured id to be a known album, so a path of the right shape with an
    // unknown id fails.
    return match.hasMatch() && isAlbumId(match.captured(2));
}

// OtherPages gets the first chance, then guest passes, then album paths; everything else is a 404.
Response TodaysSite::webPage(const Request &request)
{
    if (std::optional<Response> other = OtherPages::webPage(request))
        return *other;
    if (request.path.startsWith("/gp/"))
        return guestPass(request.path);
    const QRegularExpressionMatch match = matchAlbumPath(request.path);
    if (!match.hasMatch() || !isAlbumId(match.captured(2)))
        return notFound();
    const QString page = match.captured(3);
    // "page0" parses to 0, and albumPage turns that into a 404.
    return albumPage(request, match.captured(2), page.isEmpty() ? 1 : page.toInt());
}

Response TodaysSite::albumPage(const Request &request, const QString &albumId, int page)
{
    // The guest-pass check comes before the page range, so without the cookie even page 1 of such
    // an album is not found.
    if (albumMode(albumId) == AlbumMode::GuestPassOnly && request.cookie("guestpass").isEmpty())
        return notFound();
    if (page < 1 || page > albumPageCount(albumId))
        return notFound();
    return Response::html(200, AlbumPage::html(albumId, page, siteKeyFor(albumId)));
}

// A KeyExpiresOnce album gets the expired key until noteApiRequest has seen an API call that used
// it, and the valid key after that.
QString TodaysSite::siteKeyFor(const QString &albumId)
{
    if (albumMode(albumId) == AlbumMode::KeyAlwaysExpired)
        return ExpiredSiteKey;
    if (albumMode(albumId) != AlbumMode::KeyExpiresOnce || m_renewedAlbums.contains(albumId))
        return SiteKey;
    return ExpiredSiteKey;
}

// Any API request carrying the expired key marks its photoset_id as renewed, whatever the outcome
// of the request.
void TodaysSite::noteApiRequest(const Request &request)
{
    const QUrlQuery query(QString::fromUtf8(request.query));
    if (query.queryItemValue(QStringLiteral("api_key")) == ExpiredSiteKey)
        m_renewedAlbums.insert(query.queryItemValue(QStringLiteral("photoset_id")));
}

Response TodaysSite::shortLink(const Request &request)
{
    if (std::optional<Response> other = OtherPages::shortLink(request))
        return *other;
    if (!request.path.startsWith("/s/"))
        return notFound();
    const QString code = QString::fromUtf8(request.path.mid(3));
    // A code that is not a known album id redirects to DefaultShortLinkAlbum instead of giving a
    // 404.
    return Response::redirect(302, albumAddress(isAlbumId(code) ? code : DefaultShortLinkAlbum));
}
