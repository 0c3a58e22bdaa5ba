// SPDX-License-Identifier: MIT
#include "todays/albumscrape.h"

#include "text/htmltag.h"
#include "text/listinglimits.h"
#include "text/siteprofile.h"
#include "text/textfields.h"

#include <algorithm>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace {

QString quotedValueAfterColon(const QString &line)
{
    static const QRegularExpression value(QStringLiteral(":\"([^\"]*)\"$"));
    return value.match(line).captured(1);
}

// "site_key = '...'", in either quote.
QString siteKeyOf(const QString &line)
{
    static const QRegularExpression key(QStringLiteral("=\\s*([\"'])([^\"']*)\\1$"));
    return key.match(line).captured(2);
}

// "status exit redirect words...": the redirect may be empty, curl's words have spaces.
void readStatusLine(const QString &line, AlbumScrape &scrape)
{
    const QStringList fields = line.split(u' ');
    scrape.status = fields.value(0).toInt();
    bool ok = false;
    const int exitCode = fields.value(1).toInt(&ok);
    scrape.curlExit = ok ? exitCode : -1;
    scrape.redirect = fields.value(2).trimmed();
    scrape.curlError = fields.mid(3).join(u' ').trimmed();
}

// The address in a card's style: "background-image: url(//live...)", the address
// perhaps quoted.
QString backgroundImageOf(const HtmlTag &tag)
{
    static const QRegularExpression image(
        BackgroundImageProperty +
        QStringLiteral("\\s*:\\s*url\\(\\s*(?:&quot;|[\"'])?([^)\"'&\\s]+)"));
    return image.match(tag.attribute(QStringLiteral("style"))).captured(1);
}

// A card's image: on the image host's scheme or none, as the cards give it.
bool isCardImage(const QString &source)
{
    return source.startsWith(QStringLiteral("//")) || source.startsWith(QStringLiteral("https://"));
}

// A link of the album's paginator, site-relative or on the site's root.
bool isPageLink(const QString &link)
{
    static const QRegularExpression page(
        QStringLiteral("^(?:") + QRegularExpression::escape(TodaysSiteRoot) +
        QStringLiteral(")?/photos/[^\\x00-\\x20\"]*/page[0-9]+/?$"));
    return page.match(link).hasMatch();
}

// The head's two names for the album, weighed once every line is read.
struct HeadLinks
{
    QString canonical;
    QString openGraphUrl;
};

void readPhotoCount(const QString &line, AlbumScrape &scrape)
{
    static const QRegularExpression digits(QStringLiteral("([0-9]+)$"));
    if (scrape.photoCount < 0)
        scrape.photoCount = digits.match(line).captured(1).toLongLong();
}

// What reading one line needs to know of the lines before it.
struct ReadState
{
    QString pendingImage;
    QSet<QString> pageLinks;
    HeadLinks head;
};

void readPageLink(QString link, AlbumScrape &scrape, ReadState &state)
{
    // Kept site-relative, however the paginator wrote it.
    if (link.startsWith(TodaysSiteRoot))
        link.remove(0, TodaysSiteRoot.size());
    // Each once, in linear time, and no more of them than a paginator could show.
    if (scrape.pageLinks.size() < ListingLimits::PageLinks && !state.pageLinks.contains(link)) {
        state.pageLinks.insert(link);
        scrape.pageLinks.append(link);
    }
}

void readTag(const HtmlTag &tag, AlbumScrape &scrape, ReadState &state)
{
    const QString name = tag.name();
    HeadLinks &head = state.head;
    if (name == QStringLiteral("link")) {
        if (head.canonical.isEmpty() &&
            tag.listHas(QStringLiteral("rel"), CanonicalRel, Qt::CaseInsensitive))
            head.canonical = tag.attribute(QStringLiteral("href"));
    } else if (name == QStringLiteral("meta")) {
        if (head.openGraphUrl.isEmpty() &&
            tag.attribute(QStringLiteral("property")) == OpenGraphUrlProperty)
            head.openGraphUrl = tag.attribute(QStringLiteral("content"));
    } else if (name == QStringLiteral("div")) {
        const QString image = tag.listHas(QStringLiteral("class"), PhotoViewClass)
                                  ? backgroundImageOf(tag)
                                  : QString();
        if (!image.isEmpty())
            scrape.cards.append({image, QString()});
    } else if (name == QStringLiteral("img")) {
        if (const QString source = tag.attribute(QStringLiteral("src")); isCardImage(source))
            state.pendingImage = source;
    } else if (name == QStringLiteral("a")) {
        const QString link = tag.attribute(QStringLiteral("href"));
        if (tag.listHas(QStringLiteral("class"), PhotoLinkClass)) {
            // A card is its image and the link after it; a link without one is no card.
            if (!state.pendingImage.isEmpty())
                scrape.cards.append({state.pendingImage, link});
            state.pendingImage.clear();
        } else if (isPageLink(link)) {
            readPageLink(link, scrape, state);
        }
    }
}

void readLine(const QString &line, AlbumScrape &scrape, ReadState &state)
{
    if (line.startsWith(QStringLiteral("site_key"))) {
        if (scrape.siteKey.isEmpty())
            scrape.siteKey = siteKeyOf(line);
    } else if (line.startsWith(QStringLiteral("\"photoCount\""))) {
        readPhotoCount(line, scrape);
    } else if (line.startsWith(QStringLiteral("\"owner\"")) ||
               line.startsWith(QStringLiteral("\"nsid\""))) {
        if (scrape.ownerNsid.isEmpty())
            scrape.ownerNsid = quotedValueAfterColon(line);
    } else {
        readTag(HtmlTag::read(line), scrape, state);
    }
}

} // namespace

AlbumScrape AlbumScrape::parse(const QString &output)
{
    AlbumScrape scrape;
    const QStringList lines = Fields(output, LineEnd);
    if (lines.isEmpty())
        return scrape;
    readStatusLine(lines.first(), scrape);
    ReadState state;
    for (qsizetype i = 1; i < lines.size(); ++i)
        readLine(lines.at(i), scrape, state);
    scrape.albumId = albumIdOf(state.head.canonical);
    if (scrape.albumId.isEmpty())
        scrape.albumId = albumIdOf(state.head.openGraphUrl);
    return scrape;
}

QString AlbumScrape::albumIdOf(const QString &address)
{
    static const QRegularExpression albumPath(AlbumPathPattern);
    if (address.isEmpty())
        return {};
    const QUrl url = QUrl(TodaysSiteRoot).resolved(QUrl(address.trimmed()));
    const QString scheme = url.scheme().toLower();
    if ((scheme != QStringLiteral("https") && scheme != QStringLiteral("http")) ||
        !std::ranges::any_of(TodaysWebHosts,
                             [&](const QString &host) { return url.host() == host; }))
        return {};
    return albumPath.match(url.path(QUrl::FullyEncoded)).captured(1);
}

int AlbumScrape::pageNumberOf(const QString &pageLink)
{
    static const QRegularExpression page(QStringLiteral("/page([0-9]{1,6})/?$"));
    return page.match(pageLink).captured(1).toInt();
}
