// SPDX-License-Identifier: MIT
#include "server/albumpage.h"

#include "catalogue/catalogueids.h"

#include <QDateTime>

using namespace CatalogueIds;

namespace AlbumPage {

namespace {

constexpr qint64 KeyLifetimeSeconds = 3600;

QString albumTitle(const QString &albumId)
{
    return QStringLiteral("Album ") + albumId.right(6);
}

QString photoTitle(int k)
{
    return QStringLiteral("Photo ") + QString::number(k);
}

QString escapedSlashes(QString text)
{
    return text.replace(QLatin1Char('/'), QStringLiteral("\\/"));
}

QString pageHead(const QString &title, const QString &canonical, const QString &siteKey)
{
    const qint64 fetched = QDateTime::currentSecsSinceEpoch();
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"en-us\" class=\" styleguide-refresh\">\n<head>\n"
        "<meta charset=\"utf-8\">\n<title>");
    html += title + QStringLiteral(
                        " | Flickr</title>\n"
                        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                        "<meta property=\"og:site_name\" content=\"Flickr\" />\n");
    if (!canonical.isEmpty()) {
        html += QStringLiteral("<link   rel=\"canonical\"   href=\"") + canonical +
                QStringLiteral("\"  data-dynamic=\"true\" />\n");
    }
    html += QStringLiteral(
        "<link rel=\"stylesheet\" "
        "href=\"https://combo.staticflickr.com/pw/combo/1/1/c_fold_main.css\">\n"
        "<link rel=\"icon\" href=\"https://combo.staticflickr.com/pw/favicon.ico\">\n"
        "<script>\n(function(root) {\nroot.YUI_config = root.YUI_config || {};\n"
        "root.YUI_config.flickr = root.YUI_config.flickr || {};\n"
        "root.YUI_config.flickr.api = root.YUI_config.flickr.api || {};\n"
        "root.YUI_config.flickr.api.site_key = \"");
    html += siteKey + QStringLiteral("\";\nroot.YUI_config.flickr.api.site_key_fetched = ") +
            QString::number(fetched) +
            QStringLiteral(";\nroot.YUI_config.flickr.api.site_key_expiresAt = ") +
            QString::number(fetched + KeyLifetimeSeconds) +
            QStringLiteral(
                ";\nroot.YUI_config.flickr.request = {\"ip\":\"127.0.0.1\",\"country\":\"zz\"};\n"
                "}(this));\n</script>\n"
                "<script src=\"https://combo.staticflickr.com/zz/combo?yui/3.17.2/yui-core.js\" "
                "async></script>\n</head>\n");
    return html;
}

QString globalNav()
{
    return QStringLiteral(
        "<body class=\"html-photostream-albums-album-page\">\n<div id=\"global-nav\" "
        "class=\"global-nav-shim\">\n"
        "  <a href=\"/\" class=\"logo\"><span>Flickr</span></a>\n"
        "  <ul class=\"nav-menu\">\n"
        "    <li><a href=\"/explore\" data-track=\"gnExploreMainClick\">Explore</a></li>\n"
        "    <li><a href=\"/prints\" data-track=\"gnPrintsMainClick\">Prints</a></li>\n"
        "    <li><a href=\"https://www.flickr.com/account/upgrade/pro\">Get Pro</a></li>\n"
        "  </ul>\n"
        "  <a href=\"https://identity.flickr.com/login\" class=\"gn-signin\">Log In</a>\n</div>\n");
}

QString albumHeader(const QString &albumId)
{
    return QStringLiteral("<div class=\"album-header-view\">\n"
                          "  <a href=\"/photos/tester/\" class=\"avatar person medium\" "
                          "style=\"background-image: "
                          "url(//combo.staticflickr.com/pw/images/buddyicon00.png);\"></a>\n"
                          "  <h1 class=\"album-title\">") +
           albumTitle(albumId) +
           QStringLiteral("</h1>\n  <div class=\"album-stats\"><span class=\"stat photo-count\">") +
           QString::number(albumPhotoCount(albumId)) +
           QStringLiteral(
               " photos</span></div>\n"
               "  <a href=\"/photos/tester/albums\" class=\"back-link\">Back to albums list</a>\n"
               "</div>\n");
}

QString photoCard(const QString &albumId, int k)
{
    const QString id = albumPhotoId(albumId, k);
    const QString src = QStringLiteral("//") + LiveImageHost + QLatin1Char('/') + LiveImageServer +
                        QLatin1Char('/') + albumFileName(albumId, k, QStringLiteral("z"));
    return QStringLiteral(
               "<div class=\"photo-card-photo \">\n    <div\n        class=\"photo\"\n        >\n"
               "        <img\n            src=\"") +
           src +
           QStringLiteral("\"\n            width=\"640\"\n            height=\"427\"\n            "
                          "loading=\"lazy\"\n"
                          "            />\n        <a\n            class=\"photo-link\"\n          "
                          "  href=\"/photos/") +
           Owner + QLatin1Char('/') + id + QStringLiteral("/in/album-") + albumId +
           QStringLiteral("\"\n            title=\"") + photoTitle(k) +
           QStringLiteral("\"></a>\n    </div>\n</div>\n");
}

QString pageLink(const QString &albumId, int page)
{
    return albumLink(albumId) + QStringLiteral("/page") + QString::number(page);
}

// Every page number as a link, the current one marked, then the arrow to the next
// page with a trailing slash.
QString paginator(const QString &albumId, int page, int pages)
{
    QString html = QStringLiteral("<div  class=\"view pagination-view requiredToShowOnServer\" "
                                  "data-view-signature=\"pagination-view\">\n");
    for (int n = 1; n <= pages; ++n) {
        html += QStringLiteral("    <a href=\"") + pageLink(albumId, n) + QLatin1Char('"');
        if (n == page + 1)
            html += QStringLiteral(" rel='next'");
        else if (n == page - 1)
            html += QStringLiteral(" rel='prev'");
        html += QStringLiteral(" data-track=\"pagination") + QString::number(n) +
                QStringLiteral("Click\"><span") +
                (n == page ? QStringLiteral(" class=\"is-current\"") : QString()) +
                QLatin1Char('>') + QString::number(n) + QStringLiteral("</span></a>\n");
    }
    if (page < pages) {
        html += QStringLiteral("    <a href=\"") + pageLink(albumId, page + 1) +
                QStringLiteral("/\" rel=\"next\" data-track=\"paginationRightClick\">"
                               "<span><i class=\"page-arrow right\"></i></span></a>\n");
    }
    return html + QStringLiteral("</div>\n");
}

QString photoEntry(const QString &albumId, int k)
{
    const QString id = albumPhotoId(albumId, k);
    auto size = [&](const QString &suffix, int width, int height) -> QString {
        return QLatin1Char('"') + suffix + QStringLiteral("\":{\"displayUrl\":\"") +
               escapedSlashes(QStringLiteral("//") + LiveImageHost + QLatin1Char('/') +
                              LiveImageServer + QLatin1Char('/') +
                              albumFileName(albumId, k, suffix)) +
               QStringLiteral("\",\"width\":") + QString::number(width) +
               QStringLiteral(",\"height\":") + QString::number(height) + QLatin1Char('}');
    };
    return QStringLiteral("{\"_flickrModelRegistry\":\"photo-lite-models\",\"id\":\"") + id +
           QStringLiteral("\",\"secret\":\"") + secret(id) + QStringLiteral("\",\"server\":\"") +
           LiveImageServer + QStringLiteral("\",\"title\":\"") + photoTitle(k) +
           QStringLiteral("\",\"sizes\":{") + size(QStringLiteral("s"), 75, 75) + QLatin1Char(',') +
           size(QStringLiteral("z"), 640, 427) +
           QStringLiteral("},\"owner\":{\"data\":\"~1\"},\"mediaType\":\"photo\"}");
}

QString modelExport(const QString &albumId, int first, int last)
{
    QStringList entries;
    for (int k = first; k <= last; ++k)
        entries.append(photoEntry(albumId, k));
    const QString owner =
        QStringLiteral("{\"data\":{\"id\":\"") + OwnerNsid + QStringLiteral("\",\"nsid\":\"") +
        OwnerNsid + QStringLiteral("\",\"pathAlias\":\"") + Owner +
        QStringLiteral("\",\"username\":\"tester\",\"realname\":\"Test Owner\","
                       "\"buddyicon\":{\"retina\":\"https:\\/\\/combo.staticflickr.com\\/pw\\/"
                       "images\\/buddyicon00_r.png\"}},\"fetchedStart\":true}");
    const int count = albumPhotoCount(albumId);
    return QStringLiteral(
               "<script class=\"modelExport\">\n(function() {\nvar root = this;\nroot.reqId = "
               "\"5ad3c2b1\";\nroot.appContext = {\n"
               "modelExport: {\"legend\":[[\"set-models\",\"0\"],[\"set-models\",\"0\",\"data\","
               "\"owner\"]],\"main\":{\"set-models\":[{\"data\":{\"id\":\"") +
           albumId + QStringLiteral("\",\"title\":\"") + albumTitle(albumId) +
           QStringLiteral("\",\"description\":\"\",\"photoCount\":") + QString::number(count) +
           QStringLiteral(",\"videoCount\":0,\"owner\":") + owner +
           QStringLiteral(",\"photoPageList\":{\"data\":{\"_data\":[") +
           entries.join(QLatin1Char(',')) +
           QStringLiteral("],\"fetchedStart\":true,\"fetchedEnd\":false,\"totalItems\":") +
           QString::number(count) +
           QStringLiteral("}}},\"fetchedStart\":true}],\"album-header-models\":[{\"data\":{\"set\":"
                          "{\"data\":\"~0\"}}}]},"
                          "\"version\":\"cyclical-json@2.1.3\"},\n"
                          "pageName: \"albums-album\"\n};\n}).call(this);\n</script>\n");
}

QString pageFoot()
{
    return QStringLiteral(
        "<footer class=\"foot\">\n<ul class=\"footer-links\">\n"
        "  <li><a href=\"/about\">About</a></li>\n  <li><a href=\"/jobs\">Jobs</a></li>\n"
        "  <li><a href=\"https://blog.flickr.net/\">Blog</a></li>\n"
        "  <li><a href=\"/help/terms\">Terms</a></li>\n  <li><a "
        "href=\"/help/privacy\">Privacy</a></li>\n"
        "</ul>\n</footer>\n"
        "<script>\nwindow.flickrPerf = {\"start\":0,\"marks\":[\"head\",\"body\",\"foot\"]};\n"
        "(function(){var s=document.createElement('script');s.async=true;"
        "s.src='https://combo.staticflickr.com/zz/combo?ga/"
        "analytics.js';document.body.appendChild(s);}());\n"
        "</script>\n</body>\n</html>\n");
}

} // namespace

QByteArray html(const QString &albumId, int page, const QString &siteKey)
{
    const int count = albumPhotoCount(albumId);
    const int pages = albumPageCount(albumId);
    const AlbumMode mode = albumMode(albumId);
    const bool partial = mode == AlbumMode::PartialPage || mode == AlbumMode::ApiRefuses;

    const int first = (page - 1) * AlbumPhotosPerPage + 1;
    const int last =
        partial ? std::min(PartialPageCards, count) : std::min(page * AlbumPhotosPerPage, count);
    // The partial page's data holds one entry more than it shows, as seen on the site.
    const int lastEntry = partial ? std::min(PartialPageCards + 1, count) : last;

    QString body = pageHead(
        albumTitle(albumId),
        QStringLiteral("https://") + WebHost + albumLink(albumId) + QLatin1Char('/'), siteKey);
    body += globalNav() + QStringLiteral("<main id=\"content\">\n") + albumHeader(albumId);
    body += QStringLiteral("<div class=\"view photo-list-view requiredToShowOnServer\">\n");
    for (int k = first; k <= last; ++k)
        body += photoCard(albumId, k);
    body += QStringLiteral("</div>\n");
    if (pages > 1)
        body += paginator(albumId, page, pages);
    body += QStringLiteral("</main>\n") + modelExport(albumId, first, lastEntry) + pageFoot();
    return body.toUtf8();
}

QByteArray notFound()
{
    QString body = pageHead(QStringLiteral("Page Not Found"), QString(), SiteKey) + globalNav();
    body += QStringLiteral(
        "<main id=\"content\" class=\"error-page\">\n<h1>This page is private.</h1>\n"
        "<p>Or it may not exist. Either way, you can't see it.</p>\n"
        "<a href=\"/explore\">Explore Flickr</a>\n</main>\n");
    return (body + pageFoot()).toUtf8();
}

} // namespace AlbumPage
