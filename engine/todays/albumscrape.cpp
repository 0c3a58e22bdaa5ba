// SPDX-License-Identifier: MIT
#include "todays/albumscrape.h"

#include "run/listinglimits.h"
#include "text/textfields.h"

#include <QRegularExpression>
#include <QSet>

namespace {

const QString WebRoot = QStringLiteral("https://www.flickr.com");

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

void readStatusLine(const QString &line, AlbumScrape &scrape)
{
    const qsizetype space = line.indexOf(u' ');
    scrape.status = line.left(space).toInt();
    scrape.redirect = space < 0 ? QString() : line.mid(space + 1).trimmed();
}

void readCanonical(const QString &tag, AlbumScrape &scrape)
{
    static const QRegularExpression album(
        QStringLiteral("^https://www\\.flickr\\.com/photos/[^/]+/(?:albums|sets)/([0-9]+)/?$"));
    if (scrape.albumId.isEmpty())
        scrape.albumId = album.match(attribute(tag, QStringLiteral("href"))).captured(1);
}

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
};

void readLine(const QString &line, AlbumScrape &scrape, ReadState &state)
{
    QString &pendingImage = state.pendingImage;
    if (line.startsWith(QStringLiteral("link "))) {
        readCanonical(line, scrape);
    } else if (line.startsWith(QStringLiteral("site_key"))) {
        if (scrape.siteKey.isEmpty())
            scrape.siteKey = NthField(line, QStringLiteral("\""), 2);
    } else if (line.startsWith(QStringLiteral("img "))) {
        pendingImage = attribute(line, QStringLiteral("src"));
    } else if (line.startsWith(QStringLiteral("a ")) &&
               line.contains(QStringLiteral("photo-link"))) {
        // A card is its image and the link after it; a link without one is no card.
        if (!pendingImage.isEmpty())
            scrape.cards.append({pendingImage, attribute(line, QStringLiteral("href"))});
        pendingImage.clear();
    } else if (line.startsWith(QStringLiteral("a "))) {
        // Kept site-relative, however the paginator wrote it.
        QString link = attribute(line, QStringLiteral("href"));
        if (link.startsWith(WebRoot))
            link.remove(0, WebRoot.size());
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
    const QStringList lines = Fields(output, LineEnd);
    if (lines.isEmpty())
        return scrape;
    readStatusLine(lines.first(), scrape);
    ReadState state;
    for (qsizetype i = 1; i < lines.size(); ++i)
        readLine(lines.at(i), scrape, state);
    return scrape;
}

int AlbumScrape::pageNumberOf(const QString &pageLink)
{
    static const QRegularExpression page(QStringLiteral("/page([0-9]{1,6})/?$"));
    return page.match(pageLink).captured(1).toInt();
}
