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
    if (!items)
        items = PageListing(view, pages, page).list();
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
    return std::make_unique<TodaysListing>(view, albumId, std::move(plans), total, RetryBudget(),
                                           std::move(album), std::move(albumFacts), embedFacts);
}

} // namespace TodaysAlbum
