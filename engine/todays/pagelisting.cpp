// SPDX-License-Identifier: MIT
#include "todays/pagelisting.h"

#include "run/runview.h"
#include "text/serviceaddress.h"
#include "text/siteprofile.h"

#include <QSet>
#include <QUrl>

namespace {

// Far beyond any album (the service caps them at a few thousand photos); a paginator
// that leads to more pages is not believed.
constexpr int MaxListingPages = 1000;

} // namespace

PageListing::PageListing(RunView &view, const AlbumPages &pages, const AlbumPages::Page &landing)
    : m_view(view), m_pages(pages), m_landing(landing)
{}

void PageListing::addItems(const AlbumPages::Page &page, AlbumItems &items)
{
    if (page.data.readable && !page.data.photos.isEmpty()) {
        for (const AlbumItem &item : page.data.photos)
            items.add(item);
        return;
    }
    for (const AlbumScrape::Card &card : page.scrape.cards) {
        const QString medium = ServiceAddress::withScheme(card.imageSource);
        AlbumItem item;
        item.large = ServiceAddress::largeVariantOf(medium);
        item.medium = medium;
        items.add(item);
    }
}

QList<AlbumItem> PageListing::list()
{
    AlbumItems items;
    addItems(m_landing, items);

    // Each page number once, by the first link that names it; never more of them than
    // could be visited.
    QSet<int> queued{qMax(1, AlbumScrape::pageNumberOf(QUrl(m_landing.address).path()))};
    QStringList queue;
    const QString albumId = m_landing.albumId();
    const auto enqueue = [&](const QStringList &links) {
        for (const QString &link : links) {
            const int number = AlbumScrape::pageNumberOf(link);
            if (queued.size() >= MaxListingPages || number == 0 || queued.contains(number) ||
                !link.startsWith(u'/'))
                continue;
            // A page of the owner's photostream or of another album is no page of this
            // album, whatever its number.
            if (AlbumScrape::albumIdOf(TodaysSiteRoot + link) != albumId)
                continue;
            queued.insert(number);
            queue.append(link);
        }
    };
    enqueue(m_landing.scrape.pageLinks);
    for (qsizetype i = 0; i < queue.size() && !items.isFull(); ++i) {
        if (m_view.cancelRequested())
            break;
        const AlbumPages::Page page = m_pages.fetch(TodaysSiteRoot + queue.at(i));
        // A page that turned out to be another album's (a redirect) adds nothing.
        if (!page.arrived() || page.albumId() != albumId)
            continue;
        addItems(page, items);
        // A paginator may show only the pages near the current one.
        enqueue(page.scrape.pageLinks);
    }
    return items.take();
}
