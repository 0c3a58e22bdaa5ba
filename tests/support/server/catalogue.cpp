// SPDX-License-Identifier: MIT
#include "server/catalogue.h"

#include "catalogue/catalogueids.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QStringList>
#include <QUrlQuery>

using namespace CatalogueIds;

namespace Catalogue {

namespace {

// Owner avatar markup that ownerHeader places at the top of every set page and photo page.
const QString BuddyIcon =
    QStringLiteral("<img src=\"http://farm1.static.flickr.com/1/buddyicons/12345678@N00.jpg?1234\" "
                   "alt=\"tester\" width=\"48\" height=\"48\" class=\"BuddyIcon\" />");

// Set ids for the "other sets" strip. otherSetsStrip leaves out the set being shown, so a listed
// set's page shows two thumbnails and any other set's page shows all three.
const QStringList OtherSets = {QStringLiteral("72157600000000005"),
                               QStringLiteral("72157600000000018"),
                               QStringLiteral("72157600000000041")};

// Opens every page: doctype, head with the title followed by a fixed suffix, and the top bar. The
// title is inserted unescaped, so callers pass plain text only.
QString htmlHead(const QString &title)
{
    return QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
                          "<html lang=\"en-us\">\n<head>\n<title>") +
           title +
           QStringLiteral(
               " - Flickr</title>\n"
               "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
               "<link href=\"http://l.yimg.com/g/css/c_sets.css.v2\" rel=\"stylesheet\" "
               "type=\"text/css\">\n"
               "<script type=\"text/javascript\">var global_nsid = '12345678@N00';</script>\n"
               "</head>\n<body>\n"
               "<div id=\"TopBar\"><a href=\"/\"><img src=\"http://l.yimg.com/g/images/"
               "flickr_logo_gamma.gif\" alt=\"Flickr logo\" width=\"98\" height=\"26\" /></a>\n"
               "<a href=\"/photos/tester/\">Your photos</a> | <a href=\"/explore/\">Explore</a>"
               "</div>\n");
}

// Closes the body and html elements that htmlHead opened. Each full page ends with it.
QString htmlFoot()
{
    return QStringLiteral(
        "<div id=\"FooterWrapper\"><div class=\"Footer\">\n"
        "<a href=\"/about/\">About Flickr</a> | <a href=\"/terms.gne\">Terms of Use</a> | "
        "<a href=\"/help/\">Help</a>\n"
        "<p>Copyright &copy; 2008 Yahoo! Inc. All rights reserved.</p>\n"
        "</div></div>\n</body>\n</html>\n");
}

QString ownerHeader()
{
    return QStringLiteral("<div class=\"vsHeader\">\n<a href=\"/photos/tester/\">") + BuddyIcon +
           QStringLiteral("</a>\n");
}

QString photoTitle(int k)
{
    return QStringLiteral("Photo ") + QString::number(k);
}

// A 75×75 link thumbnail built from imageUrl with the "_s" suffix. The title is used as both the
// link title and the image alt text.
QString squareThumbnail(const QString &link, const QString &photoId, const QString &title)
{
    return QStringLiteral("<a href=\"") + link + QStringLiteral("\" title=\"") + title +
           QStringLiteral("\"><img src=\"") + imageUrl(photoId, QStringLiteral("_s")) +
           QStringLiteral("\" width=\"75\" height=\"75\" alt=\"") + title +
           QStringLiteral("\" /></a>\n");
}

// A set-grid thumbnail for the k-th photo of setId, at 240×180 with the "_m" image suffix. Its
// link comes from photoLink, so it opens that photo inside this set.
QString setThumbnail(const QString &setId, int k)
{
    const QString id = photoId(setId, k);
    return QStringLiteral("<a href=\"") + photoLink(setId, id) + QStringLiteral("\" title=\"") +
           photoTitle(k) + QStringLiteral("\"><img src=\"") + imageUrl(id, QStringLiteral("_m")) +
           QStringLiteral("\" width=\"240\" height=\"180\" alt=\"") + photoTitle(k) +
           QStringLiteral("\" /></a>\n");
}

// The set URL with an explicit "?page=N". Page 1 also gets the query, so every paginator link
// carries a number.
QString pageLink(const QString &setId, int page)
{
    return setLink(setId) + QStringLiteral("?page=") + QString::number(page);
}

// Prev, every page number, next; the current page and a missing neighbour are
// spans, so only real page links carry "?page=".
QString paginator(const QString &setId, int page, int pages)
{
    // Example with page 2 of 3: prev links to ?page=1, then 1 is a link, 2 is a this-page span and
    // 3 is a link, and next links to ?page=3. On page 1 the prev slot becomes an AtStart span, and
    // on the last page next becomes an AtEnd span.
    QString html = QStringLiteral("<div class=\"Paginator\">\n");
    if (page > 1) {
        html += QStringLiteral("<a href=\"") + pageLink(setId, page - 1) +
                QStringLiteral("\" class=\"Prev\">&larr; prev</a>\n");
    } else {
        html += QStringLiteral("<span class=\"AtStart\">&larr; prev</span>\n");
    }
    for (int m = 1; m <= pages; ++m) {
        if (m == page) {
            html += QStringLiteral("<span class=\"this-page\">") + QString::number(m) +
                    QStringLiteral("</span>\n");
        } else {
            html += QStringLiteral("<a href=\"") + pageLink(setId, m) + QStringLiteral("\">") +
                    QString::number(m) + QStringLiteral("</a>\n");
        }
    }
    if (page < pages) {
        html += QStringLiteral("<a href=\"") + pageLink(setId, page + 1) +
                QStringLiteral("\" class=\"Next\">next &rarr;</a>\n");
    } else {
        html += QStringLiteral("<span class=\"AtEnd\">next &rarr;</span>\n");
    }
    return html + QStringLiteral("</div>\n");
}

QString otherSetsStrip(const QString &setId)
{
    QString html = QStringLiteral("<div id=\"OtherSets\">\n<h3>Other sets by tester</h3>\n");
    for (const QString &other : OtherSets) {
        if (other != setId)
            html +=
                squareThumbnail(setLink(other), photoId(other, 1), QStringLiteral("Set ") + other);
    }
    return html + QStringLiteral("</div>\n");
}

// Neighbours are looked up in photo.setId, the set the photo id parses to, and bounded by that
// set's photoCount. Their links still use setId from the URL. For k = 1 only photo 2 appears, and
// in a one-photo set the strip has only its heading.
QString contextStrip(const QString &setId, const PhotoRef &photo)
{
    QString html =
        QStringLiteral("<div id=\"ContextStrip\">\n<h4>This photo belongs to <a href=\"") +
        setLink(setId) + QStringLiteral("\">Set ") + setId + QStringLiteral("</a></h4>\n");
    for (const int k : {photo.k - 1, photo.k + 1}) {
        if (k >= 1 && k <= photoCount(photo.setId)) {
            const QString neighbour = photoId(photo.setId, k);
            html += squareThumbnail(photoLink(setId, neighbour), neighbour, photoTitle(k));
        }
    }
    return html + QStringLiteral("</div>\n");
}

QByteArray setPage(const QString &setId, int page)
{
    const int count = photoCount(setId);
    const int pages = pageCount(setId);
    const QString title = QStringLiteral("Set ") + setId;

    QString html = htmlHead(title + QStringLiteral(": a set on Flickr"));
    html += QStringLiteral("<div id=\"Main\">\n") + ownerHeader();
    html += QStringLiteral("<h1 id=\"title_div\">") + title + QStringLiteral("</h1>\n");
    html += QStringLiteral("<p class=\"Stats\">") + QString::number(count) +
            QStringLiteral(" photos</p>\n</div>\n");

    html += QStringLiteral("<div id=\"setThumbs\" class=\"vsThumbs\">\n");
    // Photo numbers count from 1. With 10 per page and 25 photos, page 3 gives first = 21 and last
    // = min(30, 25) = 25, so a short last page is clipped. setRoute has already rejected pages
    // outside 1..pageCount.
    const int first = (page - 1) * PhotosPerPage + 1;
    const int last = std::min(page * PhotosPerPage, count);
    for (int k = first; k <= last; ++k)
        html += setThumbnail(setId, k);
    html += QStringLiteral("</div>\n");

    // A single-page set gets neither a paginator nor the "(N items)" line.
    if (pages > 1) {
        html += paginator(setId, page, pages);
        html += QStringLiteral("<div class=\"Results\">(") + QString::number(count) +
                QStringLiteral(" items)</div>\n");
    }
    html += otherSetsStrip(setId) + QStringLiteral("</div>\n") + htmlFoot();
    return html.toUtf8();
}

QByteArray photoPage(const QString &setId, const QString &photoId)
{
    // A photo id that parsePhotoId cannot read is shown as photo 1 of the requested set.
    // photoRoute only calls this after the id parsed, so through webPage the fallback is not
    // reached.
    const PhotoRef photo = parsePhotoId(photoId).value_or(PhotoRef{setId, 1});
    const QString title = photoTitle(photo.k);

    QString html = htmlHead(title + QStringLiteral(" on Flickr - Photo Sharing!"));
    html += QStringLiteral("<div id=\"Main\">\n") + ownerHeader();
    // The photo id is appended straight onto "title_div" to form the heading's element id.
    html += QStringLiteral("<h1 id=\"title_div") + photoId + QStringLiteral("\">") + title +
            QStringLiteral("</h1>\n</div>\n");
    html += QStringLiteral("<div id=\"photoswftd\"><div class=\"photoImgDiv\">\n<img src=\"") +
            imageUrl(photoId, QString()) + QStringLiteral("?v=0\" alt=\"") + title +
            QStringLiteral("\" width=\"500\" height=\"375\" class=\"reflect\" />\n</div></div>\n");
    html += QStringLiteral("<div id=\"About\"><p>Uploaded on January 12, 2008 by "
                           "<a href=\"/photos/tester/\">tester</a></p></div>\n");
    html += contextStrip(setId, photo) + QStringLiteral("</div>\n") + htmlFoot();
    return html.toUtf8();
}

QByteArray homePage()
{
    QString html = htmlHead(QStringLiteral("Welcome to Flickr - Photo Sharing"));
    html += QStringLiteral(
        "<div id=\"Main\">\n<h1>Share your photos.  Watch the world.</h1>\n"
        "<img src=\"http://farm9.static.flickr.com/home/homepage_hero.jpg\">\n"
        "<p>Photo by <a href=\"/photos/someone/99/in/set-1/\">someone</a></p>\n</div>\n");
    return (html + htmlFoot()).toUtf8();
}

QByteArray notFoundPage()
{
    return (htmlHead(QStringLiteral("Flickr: Page Not Found")) +
            QStringLiteral(
                "<div id=\"Main\">\n<h1>Page Not Found</h1>\n"
                "<p>Oops!  Looks like you followed a bad link.  If you think this is a problem "
                "with Flickr, please tell us.</p>\n</div>\n") +
            htmlFoot())
        .toUtf8();
}

// Derives a cookie value from the request path: the first 16 hex digits of its SHA-1. The same
// path always gets the same value, and different /gp/ paths get different ones.
QByteArray guestPassCookie(const QByteArray &path)
{
    return "guestpass=" +
           QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(16) +
           "; path=/; domain=.flickr.com";
}

// Every /gp/ path redirects with 302 to GuestPassSet's set page as an absolute URL on WebHost, and
// sets the guest-pass cookie in the same response. The path itself never changes the target.
Response guestPass(const Request &request)
{
    const QByteArray target =
        QStringLiteral("http://%1%2").arg(WebHost, setLink(GuestPassSet)).toUtf8();
    Response response = Response::html(
        302, "<html><head><title>Found</title></head><body>The document has moved <a href=\"" +
                 target + "\">here</a>.</body></html>\n");
    response.headers.emplace_back("Location", target);
    response.headers.emplace_back("Set-Cookie", guestPassCookie(request.path));
    return response;
}

// Permanent 301 redirect to an absolute URL built from WebHost and the given path. The body
// repeats the target as a link.
Response movedTo(const QString &path)
{
    const QByteArray target = (QStringLiteral("http://") + WebHost + path).toUtf8();
    Response response = Response::html(
        301, "<html><head><title>Moved</title></head><body>The document has moved <a href=\"" +
                 target + "\">here</a>.</body></html>\n");
    response.headers.emplace_back("Location", target);
    return response;
}

// A missing or unreadable page number shows the first page, as the service did.
int requestedPage(const QByteArray &query)
{
    // toInt fails on an empty or non-numeric value, giving page 1: "page=abc" gives 1. "page=0" or
    // "page=-2" parse fine and are passed on, so setRoute answers them with 404.
    bool ok = false;
    const int page =
        QUrlQuery(QString::fromUtf8(query)).queryItemValue(QStringLiteral("page")).toInt(&ok);
    return ok ? page : 1;
}

Response setRoute(const QString &setId, bool trailingSlash, const QByteArray &query)
{
    // A set URL without the trailing slash is redirected before the query is read. The redirect
    // carries no query, so "?page=3" is lost.
    if (!trailingSlash)
        return movedTo(setLink(setId));
    const int page = requestedPage(query);
    // Range check against pageCount. For a 3-page set, pages 1 to 3 render and 4 gives 404.
    if (page < 1 || page > pageCount(setId))
        return Response::html(404, notFoundPage());
    return Response::html(200, setPage(setId, page));
}

Response photoRoute(const QString &photoId, const QString &setId)
{
    // A photo id that parsePhotoId rejects gets a 404 here rather than a page.
    if (!parsePhotoId(photoId))
        return Response::html(404, notFoundPage());
    return Response::html(200, photoPage(setId, photoId));
}

} // namespace

// Routes a request path to a page. The root path gives the home page, any "/gp/" prefix gives a
// guest-pass redirect, a set path with or without its trailing slash goes to setRoute, and a
// photo-in-set path goes to photoRoute. Anything else is a 404. The checks run in this order, and
// the first match wins.
Response webPage(const Request &request)
{
    // Both patterns are static, so they compile once and are shared across calls. Capture 2 of
    // setPath is the optional slash, and an empty capture means the slash was missing.
    static const QRegularExpression setPath(QStringLiteral("^/photos/tester/sets/([0-9]+)(/?)$"));
    // Unlike set paths, photo paths must end with a slash. Without it they fall through to 404
    // instead of being redirected.
    static const QRegularExpression photoPath(
        QStringLiteral("^/photos/tester/([0-9]+)/in/set-([0-9]+)/$"));

    // Only the path is matched here. The query arrives separately in request.query, and only
    // setRoute reads it.
    const QString path = QString::fromUtf8(request.path);
    if (path == QStringLiteral("/"))
        return Response::html(200, homePage());
    if (path.startsWith(QStringLiteral("/gp/")))
        return guestPass(request);
    if (const QRegularExpressionMatch match = setPath.match(path); match.hasMatch())
        return setRoute(match.captured(1), !match.captured(2).isEmpty(), request.query);
    if (const QRegularExpressionMatch match = photoPath.match(path); match.hasMatch())
        return photoRoute(match.captured(1), match.captured(2));
    return Response::html(404, notFoundPage());
}

} // namespace Catalogue
