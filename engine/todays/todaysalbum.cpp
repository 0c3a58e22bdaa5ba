// SPDX-License-Identifier: MIT
#include "todays/todaysalbum.h"

#include "fetch/pagefetch.h"
#include "fetch/privatefolder.h"
#include "text/serviceaddress.h"
#include "text/settext.h"
#include "todays/albumpages.h"
#include "todays/apikey.h"
#include "todays/apilisting.h"
#include "todays/itemplan.h"
#include "todays/pagelisting.h"
#include "todays/todayslisting.h"

#include <optional>

namespace TodaysAlbum {

std::variant<std::unique_ptr<PhotoListing>, Failure>
list(const Landing &landing, const PageFetch &fetch, RunView &view, bool largest)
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
    if (!items)
        items = PageListing(view, pages, page).list();
    QList<ItemPlan> plans;
    plans.reserve(items->size());
    for (const AlbumItem &item : std::as_const(*items))
        plans.append(ItemPlan::of(item, largest));
    return std::make_unique<TodaysListing>(view, albumId, std::move(plans), albumCount);
}

} // namespace TodaysAlbum
