// SPDX-License-Identifier: MIT
#include "todays/albumscrape.h"

#include "run/listinglimits.h"
#include "text/siteprofile.h"
#include "text/textfields.h"

#include <algorithm>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace {

QString attribute(const QString &tag, const QString &name)
{
    const QRegularExpression pattern(QStringLiteral("\\s") + name +
                                     QStringLiteral("\\s*=\\s*\"([^\"]*)\""));
    return pattern.match(tag).captured(1);
}

QString quotedValueAfterColon(const QString &line)
{
    static const QRegularExpression value(QStringLiteral(":\"([^\"]*)\"$"));
    return value.match(line).captured(1);
}

// The address in a card's style: "background-image: url(//live...)", the address
// perhaps quoted.
QString backgroundImageOf(const QString &tag)
{
    static const QRegularExpression image(
        BackgroundImageProperty +
        QStringLiteral("\\s*:\\s*url\\(\\s*(?:&quot;|[\"'])?([^)\"'&\\s]+)"));
    return image.match(attribute(tag, QStringLiteral("style"))).captured(1);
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

void readLine(const QString &line, AlbumScrape &scrape, ReadState &state)
{
    QString &pendingImage = state.pendingImage;
    HeadLinks &head = state.head;
    if (line.startsWith(QStringLiteral("link "))) {
        if (head.canonical.isEmpty())
            head.canonical = attribute(line, QStringLiteral("href"));
    } else if (line.startsWith(QStringLiteral("meta "))) {
        if (head.openGraphUrl.isEmpty())
            head.openGraphUrl = attribute(line, QStringLiteral("content"));
    } else if (line.startsWith(QStringLiteral("div "))) {
        const QString image = backgroundImageOf(line);
        if (!image.isEmpty())
            scrape.cards.append({image, QString()});
    } else if (line.startsWith(QStringLiteral("site_key"))) {
        if (scrape.siteKey.isEmpty())
            scrape.siteKey = NthField(line, QStringLiteral("\""), 2);
    } else if (line.startsWith(QStringLiteral("img "))) {
        pendingImage = attribute(line, QStringLiteral("src"));
    } else if (line.startsWith(QStringLiteral("a ")) && line.contains(PhotoLinkClass)) {
        // A card is its image and the link after it; a link without one is no card.
        if (!pendingImage.isEmpty())
            scrape.cards.append({pendingImage, attribute(line, QStringLiteral("href"))});
        pendingImage.clear();
    } else if (line.startsWith(QStringLiteral("a "))) {
        // Kept site-relative, however the paginator wrote it.
        QString link = attribute(line, QStringLiteral("href"));
        if (link.startsWith(TodaysSiteRoot))
            link.remove(0, TodaysSiteRoot.size());
        // Each once, in linear time, and no more of them than a paginator could show.
        if (scrape.pageLinks.size() < ListingLimits::PageLinks && !state.pageLinks.contains(link)) {
            state.pageLinks.insert(link);
            scrape.pageLinks.append(link);
        }
    } else if (line.startsWith(QStringLiteral("\"photoCount\""))) {
        readPhotoCount(line, scrape);
    } else if (line.startsWith(QStringLiteral("\"owner\"")) ||
               line.startsWith(QStringLiteral("\"nsid\""))) {
        if (scrape.ownerNsid.isEmpty())
            scrape.ownerNsid = quotedValueAfterColon(line);
    }
}

} // namespace

AlbumScrape AlbumScrape::parse(const QString &output)
{
    AlbumScrape scrape;
    ReadState state;
    for (const QString &line : Fields(output, LineEnd))
        readLine(line, scrape, state);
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
