// SPDX-License-Identifier: MIT
#include "server/albumpage.h"

#include "catalogue/albummedia.h"
#include "catalogue/catalogueids.h"

#include <QDateTime>
#include <QHash>
#include <QRandomGenerator>
#include <QStringList>
#include <utility>

using namespace CatalogueIds;

namespace AlbumPage {

namespace {

// Added to the fetch time to give the key's expiry stamp: a page built at second t claims its key
// expires at t + 3600.
constexpr qint64 KeyLifetimeSeconds = 3600;

// Uses the id's last six characters; a shorter id is used whole.
QString albumTitle(const QString &albumId)
{
    return QStringLiteral("Album ") + albumId.right(6);
}

// k counts from 1 here as everywhere in this file, so the first photo is "Photo 1".
QString photoTitle(int k)
{
    return QStringLiteral("Photo ") + QString::number(k);
}

// Writes '/' as '\/', the way the page's JSON data writes its addresses; both forms decode to the
// same string.
QString escapedSlashes(QString text)
{
    return text.replace(QLatin1Char('/'), QStringLiteral("\\/"));
}

QString pageHead(const QString &title, const QString &albumLinks, const QString &siteKey)
{
    // The clock is read at build time, so two builds of the same page can differ in their fetched
    // and expiry numbers.
    const qint64 fetched = QDateTime::currentSecsSinceEpoch();
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"en-us\" class=\" styleguide-refresh\">\n<head>\n"
        "<meta charset=\"utf-8\">\n<title>");
    html += title + QStringLiteral(
                        " | Flickr</title>\n"
                        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                        "<meta property=\"og:site_name\" content=\"Flickr\" />\n");
    // Inserted verbatim. notFound passes an empty string, which leaves the head with no canonical
    // link or og:url.
    html += albumLinks;
    html += QStringLiteral(
        "<link rel=\"stylesheet\" "
        "href=\"https://combo.staticflickr.com/pw/combo/1/1/c_fold_main.css\">\n"
        "<link rel=\"icon\" href=\"https://combo.staticflickr.com/pw/favicon.ico\">\n"
        "<script>\n(function(root) {\nroot.YUI_config = root.YUI_config || {};\n"
        "root.YUI_config.flickr = root.YUI_config.flickr || {};\n"
        "root.YUI_config.flickr.api = root.YUI_config.flickr.api || {};\n"
        "root.YUI_config.flickr.api.site_key = \"");
    // The site key sits inside a double-quoted script string as given, with nothing escaped.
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

// How each form names the album in the head: today's absolute canonical link; around
// 2024 the same, attributes the other way round, and og:url; around 2020 a
// site-relative canonical link only.
QString headLinks(AlbumPageForm form, const QString &albumId)
{
    // The absolute form always uses https, the web host and a trailing slash. Around2020 uses the
    // site-relative link instead, also with a trailing slash.
    const QString absolute = QStringLiteral("https://") + WebHost + albumLink(albumId) + u'/';
    switch (form) {
    case AlbumPageForm::Around2020:
        return QStringLiteral("<link rel=\"canonical\" href=\"") + albumLink(albumId) +
               QStringLiteral("/\">\n");
    case AlbumPageForm::Around2024:
        return QStringLiteral("<meta property=\"og:url\" content=\"") + absolute +
               QStringLiteral("\" />\n<link href=\"") + absolute +
               QStringLiteral("\" rel=\"canonical\">\n");
    case AlbumPageForm::Now:
    case AlbumPageForm::AsOnceDescribed:
        break;
    }
    // Now and AsOnceDescribed both fall through to this form, extra spaces between attributes and
    // the data-dynamic attribute included.
    return QStringLiteral("<link   rel=\"canonical\"   href=\"") + absolute +
           QStringLiteral("\"  data-dynamic=\"true\" />\n");
}

// Fixed markup shared by the album and not-found pages. None of its links points at an album or a
// photo.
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

// The count shown is the whole album's, from albumPhotoCount, not the number of cards on this
// page.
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

// Today's card is an img showing the "z" size file, with a site-relative link to the photo within
// the album and the photo's title on the link.
QString photoCard(const QString &albumId, int k)
{
    const QString id = albumPhotoId(albumId, k);
    // The address is protocol-relative ("//host/server/file"), so its scheme comes from the page.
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

// The card of 2020 to 2024: the image is the div's background, and nothing links to
// the photo. Around 2024 its attributes are spread over several lines.
QString photoViewCard(AlbumPageForm form, const QString &albumId, int k)
{
    // The image address appears only inside the inline style's url(), unquoted.
    const QString image = QStringLiteral("background-image: url(//") + LiveImageHost + u'/' +
                          LiveImageServer + u'/' + albumFileName(albumId, k, QStringLiteral("z")) +
                          u')';
    // Lays cards out three to a row by k. k = 1 gives translate(324px, 0px), k = 3 gives
    // translate(0px, 217px), and k = 4 gives translate(324px, 217px). So the first row holds only
    // k = 1 and 2.
    const QString layout = QStringLiteral("transform: translate(") + QString::number(k % 3 * 324) +
                           QStringLiteral("px, ") + QString::number(k / 3 * 217) +
                           QStringLiteral("px); width: 320px; height: 213px; ");
    // Around 2024 the attributes are joined by a newline and indent, otherwise by one space, so a
    // reader must not assume a tag fits on one line.
    const QString separator =
        form == AlbumPageForm::Around2024 ? QStringLiteral("\n    ") : QStringLiteral(" ");
    return QStringLiteral(
               "<div class=\"view photo-list-photo-view requiredToShowOnServer awake\"") +
           separator +
           QStringLiteral("data-view-signature=\"photo-list-photo-view__engagementLayout__"
                          "isOwner_false__id_") +
           albumPhotoId(albumId, k) + u'"' + separator + QStringLiteral("style=\"") + layout +
           image +
           QStringLiteral("\">\n  <div class=\"interaction-view\"><div "
                          "class=\"photo-list-photo-interaction\">\n"
                          "    <div class=\"interaction-bar\" title=\"") +
           photoTitle(k) + QStringLiteral("\"><div class=\"text\"><span class=\"title\">") +
           photoTitle(k) + QStringLiteral("</span></div></div>\n  </div></div>\n</div>\n");
}

// Page links have no trailing slash; only the next arrow in paginator adds one.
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
        // The rel marks go on the current page's neighbours, and the current link gets neither. On
        // page 2 of 3, link 1 gets rel='prev' and link 3 gets rel='next'.
        if (n == page + 1)
            html += QStringLiteral(" rel='next'");
        else if (n == page - 1)
            html += QStringLiteral(" rel='prev'");
        html += QStringLiteral(" data-track=\"pagination") + QString::number(n) +
                QStringLiteral("Click\"><span") +
                (n == page ? QStringLiteral(" class=\"is-current\"") : QString()) +
                QLatin1Char('>') + QString::number(n) + QStringLiteral("</span></a>\n");
    }
    // On page 2 of 3 the page 3 address appears twice, once without the slash and once, in the
    // arrow, with it. The last page has no arrow.
    if (page < pages) {
        html += QStringLiteral("    <a href=\"") + pageLink(albumId, page + 1) +
                QStringLiteral("/\" rel=\"next\" data-track=\"paginationRightClick\">"
                               "<span><i class=\"page-arrow right\"></i></span></a>\n");
    }
    return html + QStringLiteral("</div>\n");
}

// Which sizes each form names for a photo: today's up to "l", around 2024 up to "c",
// around 2020 up to "z". The suffix of "l" is "b".
QStringList sizesOf(AlbumPageForm form)
{
    switch (form) {
    case AlbumPageForm::Around2020:
        return {QStringLiteral("s"), QStringLiteral("m"), QStringLiteral("z")};
    case AlbumPageForm::Around2024:
        return {QStringLiteral("s"), QStringLiteral("m"), QStringLiteral("z"), QStringLiteral("c")};
    case AlbumPageForm::Now:
    case AlbumPageForm::AsOnceDescribed:
        break;
    }
    return {QStringLiteral("s"), QStringLiteral("m"), QStringLiteral("z"), QStringLiteral("c"),
            QStringLiteral("l")};
}

QString sizeEntry(const QString &albumId, int k, const QString &size)
{
    // Width and height for each size key. A key missing here would give 0 by 0 through value(),
    // but sizesOf names only these five.
    static const QHash<QString, std::pair<int, int>> dimensions = {
        {QStringLiteral("s"), {75, 75}},
        {QStringLiteral("m"), {240, 160}},
        {QStringLiteral("z"), {640, 427}},
        {QStringLiteral("c"), {800, 533}},
        {QStringLiteral("l"), {1024, 683}}};
    // The file name takes suffix "b" for the key "l"; every other size uses its own letter for
    // both.
    const QString suffix = size == QStringLiteral("l") ? QStringLiteral("b") : size;
    const auto [width, height] = dimensions.value(size);
    return u'"' + size + QStringLiteral("\":{\"url\":\"") +
           escapedSlashes(QStringLiteral("//") + LiveImageHost + u'/' + LiveImageServer + u'/' +
                          albumFileName(albumId, k, suffix)) +
           QStringLiteral("\",\"width\":") + QString::number(width) +
           QStringLiteral(",\"height\":") + QString::number(height) + u'}';
}

// One photo of the page's list; owner is how it names its owner.
QString photoEntry(AlbumPageForm form, const QString &albumId, int k, const QString &owner)
{
    // The photo id also gives the secret written next to it, through secret(id).
    const QString id = albumPhotoId(albumId, k);
    QStringList sizes;
    for (const QString &size : sizesOf(form))
        sizes.append(sizeEntry(albumId, k, size));
    // Today's pages name the original too, where the photo offers one.
    const QString original = albumOriginalFileName(albumId, k);
    // Only Now adds "o", and only when albumOriginalFileName gives a name. Its size is fixed at
    // 2048 by 1365, whatever the photo.
    if (form == AlbumPageForm::Now && !original.isEmpty())
        sizes.append(QStringLiteral("\"o\":{\"url\":\"") +
                     escapedSlashes(QStringLiteral("//") + LiveImageHost + u'/' + LiveImageServer +
                                    u'/' + original) +
                     QStringLiteral("\",\"width\":2048,\"height\":1365}"));
    // owner is inserted raw, so the caller passes a full object or a reference, such as
    // {"data":"~1"} or a bare "~1". mediaType is "video" when AlbumMedia::videoKind says so, else
    // "photo".
    return QStringLiteral("{\"_flickrModelRegistry\":\"photo-lite-models\",\"id\":\"") + id +
           QStringLiteral("\",\"secret\":\"") + secret(id) + QStringLiteral("\",\"server\":\"") +
           LiveImageServer + QStringLiteral("\",\"title\":\"") + photoTitle(k) +
           QStringLiteral("\",\"sizes\":{") + sizes.join(u',') + QStringLiteral("},\"owner\":") +
           owner + QStringLiteral(",\"mediaType\":\"") +
           (AlbumMedia::videoKind(albumId, k) ? QStringLiteral("video") : QStringLiteral("photo")) +
           QStringLiteral("\"}");
}

// The same owner fields serve every form; id and nsid both carry OwnerNsid.
QString ownerFields()
{
    return QStringLiteral("\"id\":\"") + OwnerNsid + QStringLiteral("\",\"nsid\":\"") + OwnerNsid +
           QStringLiteral("\",\"pathAlias\":\"") + Owner +
           QStringLiteral("\",\"username\":\"tester\",\"realname\":\"Test Owner\","
                          "\"buddyicon\":{\"retina\":\"https:\\/\\/combo.staticflickr.com\\/pw\\/"
                          "images\\/buddyicon00_r.png\"}");
}

// The description is always empty.
QString setFields(const QString &albumId)
{
    return QStringLiteral("\"id\":\"") + albumId + QStringLiteral("\",\"title\":\"") +
           albumTitle(albumId) + QStringLiteral("\",\"description\":\"\"");
}

// Closes the photo array that the caller opened, and leaves the list object open for the caller to
// close. totalItems is the whole album's count, not this page's, and fetchedEnd is always false.
QString listTail(const QString &albumId)
{
    return QStringLiteral("],\"fetchedStart\":true,\"fetchedEnd\":false,\"totalItems\":") +
           QString::number(albumPhotoCount(albumId));
}

// Today's: every object wrapped; the owner written in full in the set model, and
// referred to from every photo.
QString dataNow(const QString &albumId, int first, int last)
{
    // Every photo names its owner as "~1", the legend's second entry, which points at the owner in
    // full inside the set model. "~0" in the album header points at the set model itself.
    QStringList entries;
    for (int k = first; k <= last; ++k)
        entries.append(
            photoEntry(AlbumPageForm::Now, albumId, k, QStringLiteral("{\"data\":\"~1\"}")));
    // photoCount and videoCount are split by AlbumMedia, so they need not add up to totalItems.
    return QStringLiteral("{\"legend\":[[\"set-models\",\"0\"],[\"set-models\",\"0\",\"data\","
                          "\"owner\"]],\"main\":{\"set-models\":[{\"data\":{") +
           setFields(albumId) + QStringLiteral(",\"photoCount\":") +
           QString::number(AlbumMedia::photoOnlyCount(albumId)) +
           QStringLiteral(",\"videoCount\":") + QString::number(AlbumMedia::videoCount(albumId)) +
           QStringLiteral(",\"owner\":{\"data\":{") + ownerFields() +
           QStringLiteral("},\"fetchedStart\":true},\"photoPageList\":{\"data\":{\"_data\":[") +
           entries.join(u',') + listTail(albumId) +
           QStringLiteral("}}},\"fetchedStart\":true}],\"album-header-models\":[{\"data\":{\"set\":"
                          "{\"data\":\"~0\"}}}]},\"version\":\"cyclical-json@2.1.3\"}");
}

// Around 2024: wrapped as today, but the photo list comes first, its first photo
// holding the owner in full, and the set model refers to both; the count is a string.
QString data2024(const QString &albumId, int first, int last)
{
    // The owner is written in full exactly once. It goes into the first photo when the page has
    // one, else into the set model.
    const QString fullOwner =
        QStringLiteral("{\"data\":{") + ownerFields() + QStringLiteral("},\"fetchedStart\":true}");
    QStringList entries;
    for (int k = first; k <= last; ++k)
        entries.append(photoEntry(AlbumPageForm::Around2024, albumId, k,
                                  k == first ? fullOwner : QStringLiteral("{\"data\":\"~1\"}")));
    // An empty range (first > last) leaves the list empty. The legend's second entry then points
    // into the set model, which takes the full owner.
    const bool ownerInList = first <= last;
    return QStringLiteral("{\"legend\":[[\"photo-list-models\",\"0\",\"data\"],") +
           (ownerInList ? QStringLiteral("[\"photo-list-models\",\"0\",\"data\",\"_data\",\"0\","
                                         "\"owner\",\"data\"]")
                        : QStringLiteral("[\"set-models\",\"0\",\"data\",\"owner\",\"data\"]")) +
           QStringLiteral("],\"main\":{\"photo-list-models\":[{\"data\":{\"_data\":[") +
           entries.join(u',') + listTail(albumId) +
           QStringLiteral("},\"fetchedStart\":true}],\"set-models\":[{\"data\":{") +
           setFields(albumId) + QStringLiteral(",\"photoCount\":\"") +
           QString::number(AlbumMedia::photoOnlyCount(albumId)) +
           QStringLiteral("\",\"videoCount\":\"") +
           QString::number(AlbumMedia::videoCount(albumId)) + QStringLiteral("\",\"owner\":") +
           (ownerInList ? QStringLiteral("{\"data\":\"~1\"}") : fullOwner) +
           QStringLiteral(",\"photoPageList\":{\"data\":\"~0\"}},\"fetchedStart\":true}]},"
                          "\"version\":\"cyclical-json@2.1.3\"}");
}

// Around 2020: plain objects, references as bare "~N"; the set model is written in
// full in the album header and only referred to from "set-models", and names its
// count only as its list's totalItems.
QString data2020(const QString &albumId, int first, int last)
{
    // Each photo refers to its owner by a bare "~1", which the legend points at the owner inside
    // the header's set.
    QStringList entries;
    for (int k = first; k <= last; ++k)
        entries.append(photoEntry(AlbumPageForm::Around2020, albumId, k, QStringLiteral("\"~1\"")));
    // set-models holds only "~0", and the set names no photoCount or videoCount, only its list's
    // totalItems.
    return QStringLiteral("{\"legend\":[[\"album-header-models\",\"0\",\"set\"],"
                          "[\"album-header-models\",\"0\",\"set\",\"owner\"]],"
                          "\"main\":{\"album-header-models\":[{\"set\":{") +
           setFields(albumId) + QStringLiteral(",\"owner\":{") + ownerFields() +
           QStringLiteral("},\"photoPageList\":{\"_data\":[") + entries.join(u',') +
           listTail(albumId) +
           QStringLiteral("}}}],\"set-models\":[\"~0\"]},\"version\":\"cyclical-json@2.1.3\"}");
}

// The start of the data script as the service writes it: the page's loader and its
// helpers, a few KB of them, before the object literal that holds the data. Its text
// holds "<" and "modelExport" where a careless reader would stop.
QString scriptBeforeData()
{
    // This loader text is the same on every page; only the data after it changes.
    QString js = QStringLiteral(
        "var comboRetry = 0, comboMaxRetry = 3, comboBase = "
        "'https:\\/\\/combo.staticflickr.com\\/zz\\/combo?', modelExportVersion = 2;\n"
        "(function() {\nvar root = this, auth = root.auth || {signedIn: false};\n"
        "function retryCombo(url) {\n  if (comboRetry < comboMaxRetry) {\n"
        "    comboRetry += 1;\n    return url + '&retry=' + comboRetry;\n  }\n"
        "  return null;\n}\n");
    // Each module name adds two lines of loader code. The second has "<" in its loop condition, so
    // the text before the data holds "<" eight times.
    static const char *const modules[] = {
        "photo-list-view", "album-header-view", "pagination-view", "photo-card-photo",
        "global-nav-view", "footer-view",       "engagement-view", "search-field-view"};
    for (const char *module : modules) {
        const QString name = QString::fromLatin1(module);
        js += QStringLiteral("root.YUI_config.modules['") + name +
              QStringLiteral("'] = {requires: ['flickr-view', 'flickr-models', 'io-base'], "
                             "fullpath: comboBase + 'pw\\/js\\/") +
              name +
              QStringLiteral(".js', onFailure: function (e) { var u = retryCombo(this."
                             "fullpath); if (u && e.status < 500) { this.fullpath = "
                             "u; } }};\n");
        js += QStringLiteral("for (var i = 0; i < root.YUI_config.modules['") + name +
              QStringLiteral("'].requires.length; i++) { root.loadOrder.push(root.YUI_config."
                             "modules['") +
              name + QStringLiteral("'].requires[i]); }\n");
    }
    // Stops inside the open appContext object literal, so the "modelExport: " that follows becomes
    // its first key.
    return js + QStringLiteral("root.reqId = \"5ad3c2b1\";\nroot.appContext = {\n");
}

// A fresh nonce for each page, as the service's content security policy has it.
QString nonce()
{
    // Two 64-bit values, each written as 16 zero-padded hex digits, give a 32-character nonce.
    const quint64 high = QRandomGenerator::global()->generate64();
    const quint64 low = QRandomGenerator::global()->generate64();
    return QStringLiteral("%1%2")
        .arg(high, 16, 16, QLatin1Char('0'))
        .arg(low, 16, 16, QLatin1Char('0'));
}

QString modelExport(AlbumPageForm form, const QString &albumId, int first, int last)
{
    // AsOnceDescribed shares Now's data, and only the wrapping differs.
    QString data;
    switch (form) {
    case AlbumPageForm::Around2020:
        data = data2020(albumId, first, last);
        break;
    case AlbumPageForm::Around2024:
        data = data2024(albumId, first, last);
        break;
    case AlbumPageForm::Now:
    case AlbumPageForm::AsOnceDescribed:
        data = dataNow(albumId, first, last);
        break;
    }
    // AsOnceDescribed wraps the data in a bare script. Its class is in double quotes, and it has
    // no type, no nonce, no loader before the data and no auth key.
    if (form == AlbumPageForm::AsOnceDescribed)
        return QStringLiteral("<script class=\"modelExport\">\n(function() {\nvar root = this;\n"
                              "root.reqId = \"5ad3c2b1\";\nroot.appContext = {\nmodelExport: ") +
               data +
               QStringLiteral(",\npageName: \"albums-album\"\n};\n}).call(this);\n</script>\n");
    // Other forms put the data after the loader text, inside the same object that scriptBeforeData
    // left open.
    return QStringLiteral("<script class='modelExport' type=\"text/javascript\" nonce=\"") +
           nonce() + QStringLiteral("\">\n") + scriptBeforeData() +
           QStringLiteral("modelExport: ") + data +
           QStringLiteral(",\nauth: auth,\npageName: \"albums-album\"\n};\n}).call(this);\n"
                          "</script>\n");
}

QString pageFoot()
{
    // Fixed markup; its script holds no data, so a reader that looks for data past the model
    // script finds none.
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

// Builds one page of the album in the form albumPageForm gives it, with siteKey written into the
// head.
QByteArray html(const QString &albumId, int page, const QString &siteKey)
{
    const int count = albumPhotoCount(albumId);
    const int pages = albumPageCount(albumId);
    const AlbumMode mode = albumMode(albumId);
    // In both partial modes the page shows only the first PartialPageCards photos, and last does
    // not depend on page.
    const bool partial = mode == AlbumMode::PartialPage || mode == AlbumMode::ApiRefuses;

    // first counts from 1, so page 2 starts at photo AlbumPhotosPerPage + 1.
    const int first = (page - 1) * AlbumPhotosPerPage + 1;
    // A page past the end gives last below first, so no cards are drawn and the data list is
    // empty. The same happens in the partial modes for any page after the first.
    const int last =
        partial ? std::min(PartialPageCards, count) : std::min(page * AlbumPhotosPerPage, count);
    // The partial page's data holds one entry more than it shows, as seen on the site.
    const int lastEntry = partial ? std::min(PartialPageCards + 1, count) : last;

    const AlbumPageForm form = albumPageForm(albumId);
    QString body = pageHead(albumTitle(albumId), headLinks(form, albumId), siteKey);
    body += globalNav() + QStringLiteral("<main id=\"content\">\n") + albumHeader(albumId);
    body += QStringLiteral("<div class=\"view photo-list-view requiredToShowOnServer\">\n");
    // Now and AsOnceDescribed draw img cards; the two older forms draw background-image cards.
    for (int k = first; k <= last; ++k)
        body += form == AlbumPageForm::Now || form == AlbumPageForm::AsOnceDescribed
                    ? photoCard(albumId, k)
                    : photoViewCard(form, albumId, k);
    body += QStringLiteral("</div>\n");
    // A single-page album has no paginator at all.
    if (pages > 1)
        body += paginator(albumId, page, pages);
    // The data covers first to lastEntry, which can reach one photo past the last card.
    body += QStringLiteral("</main>\n") + modelExport(form, albumId, first, lastEntry) + pageFoot();
    return body.toUtf8();
}

QByteArray notFound()
{
    // Uses the fixed SiteKey rather than a caller's key, and puts no album links in the head.
    QString body = pageHead(QStringLiteral("Page Not Found"), QString(), SiteKey) + globalNav();
    body += QStringLiteral(
        "<main id=\"content\" class=\"error-page\">\n<h1>This page is private.</h1>\n"
        "<p>Or it may not exist. Either way, you can't see it.</p>\n"
        "<a href=\"/explore\">Explore Flickr</a>\n</main>\n");
    return (body + pageFoot()).toUtf8();
}

} // namespace AlbumPage
