// SPDX-License-Identifier: MIT
#include "todays/todaysalbum.h"

#include "fetch/pagefetch.h"
#include "fetch/privatefolder.h"
#include "run/runview.h"
#include "text/serviceaddress.h"
#include "text/settext.h"
#include "text/siteprofile.h"
#include "todays/albumpages.h"
#include "todays/apikey.h"
#include "todays/apilisting.h"
#include "todays/itemplan.h"
#include "todays/pagelisting.h"
#include "todays/todayslisting.h"

#include <optional>
#include <QRegularExpression>
#include <QSet>

namespace TodaysAlbum {

namespace {

// The album page's canonical address, as the service writes it; empty for an owner that
// is no plain name.
QString albumPageOf(const QString &owner, const QString &albumId)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_@.-]+$"));
    if (!plain.match(owner).hasMatch())
        return {};
    return TodaysSiteRoot + QStringLiteral("/photos/") + owner + QStringLiteral("/albums/") +
           albumId + u'/';
}

// The API's listing cut short by a page that never came, completed by the album page's
// own listing: the items it lists past the API's, by position, that the API's did not
// name already. The API's are the album's first items in order, with their sizes and
// facts, and the page's own come from another host, so they may go on where the API
// stopped; where the page's listing reaches no further than the API's (it shows the
// first hundred or fewer), the API's stands as it is.
QList<AlbumItem> completedByPage(QList<AlbumItem> byApi, const QList<AlbumItem> &byPage)
{
    AlbumItems items;
    QSet<QString> ids;
    for (const AlbumItem &item : std::as_const(byApi)) {
        items.add(item);
        if (!item.id.isEmpty())
            ids.insert(item.id);
    }
    for (qsizetype k = byApi.size(); k < byPage.size(); ++k) {
        const AlbumItem &item = byPage.at(k);
        if (item.id.isEmpty() || !ids.contains(item.id))
            items.add(item);
    }
    return items.take();
}

} // namespace

std::variant<std::unique_ptr<PhotoListing>, Failure>
list(const Landing &landing, const PageFetch &fetch, RunView &view, bool largest, bool embedFacts)
{
    if (Failed failed = PrivateFolder::ensure())
        return *failed;
    const QString scratchFolder = PrivateFolder::location();
    const AlbumPages pages(fetch);
    const AlbumPages::Page page = pages.read(landing);
    const QString albumId = page.albumId();
    if (!page.arrived() || !SetText::isSetIdentifier(albumId))
        return page.failure.value_or(Failure::noSet());

    const qsizetype albumCount = page.photoCount();
    const QString usersKey = ApiKey::usersOwn();
    ApiListing byApi(
        view, scratchFolder, {albumId, page.ownerNsid(), albumCount},
        usersKey.isEmpty() ? page.scrape.siteKey : usersKey, !usersKey.isEmpty(),
        [&pages, &page] { return pages.fetch(page.address).scrape.siteKey; }, largest);
    std::optional<QList<AlbumItem>> items = byApi.list();
    const bool fromApi = items.has_value();
    // The album's own facts from the API that listed it (a page's listing has none); not
    // asked once the user has stopped.
    AlbumFacts albumFacts;
    if (fromApi && !view.cancelSeen())
        albumFacts = byApi.albumFacts();
    // Where the API's listing is missing, or stopped at a page that never came, the album
    // page's own listing is read: it is all there is, or it may reach further.
    if (!items)
        items = PageListing(view, pages, page).list();
    else if (byApi.isCutShort() && !view.cancelSeen())
        items = completedByPage(std::move(*items), PageListing(view, pages, page).list());
    // An item's page names its owner as the album's does.
    const QString owner = !page.data.ownerAlias.isEmpty() ? page.data.ownerAlias : page.ownerNsid();
    QList<ItemPlan> plans;
    plans.reserve(items->size());
    for (AlbumItem &item : *items) {
        if (item.owner.isEmpty())
            item.owner = owner;
        plans.append(ItemPlan::of(item, largest, byApi.key()));
    }
    ItemPlan::refuseSharedFileNames(plans);

    AlbumRecord::Album album;
    album.id = albumId;
    album.title = fromApi && !byApi.title().isEmpty() ? byApi.title() : page.data.title;
    album.ownerId = page.ownerNsid();
    album.ownerName =
        fromApi && !byApi.ownerName().isEmpty() ? byApi.ownerName() : page.data.ownerName;
    album.ownerAlias = page.data.ownerAlias;
    album.page = albumPageOf(owner, albumId);
    // The page's count takes in the videos; the API's total, photos and videos alike, is
    // the album's count when the page gave none.
    const qsizetype total = albumCount < 0 && fromApi ? byApi.total() : albumCount;
    // The listing's waits count against the run's one budget.
    return std::make_unique<TodaysListing>(view, albumId, std::move(plans), total,
                                           byApi.retryBudget(), std::move(album),
                                           std::move(albumFacts), embedFacts);
}

} // namespace TodaysAlbum
