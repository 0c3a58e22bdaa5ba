// SPDX-License-Identifier: MIT
#include "todays/todaysalbum.h"

#include "fetch/privatefolder.h"
#include "run/runview.h"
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

namespace {

// What the user pasted, as the address to start from: one without a scheme is taken
// to be https.
QString startAddress(const QString &address)
{
    if (address.contains(QStringLiteral("://")))
        return address;
    return QStringLiteral("https://") + address;
}

} // namespace

std::unique_ptr<PhotoListing> list(const QString &address, RunView &view, const QString &cookieJar,
                                   bool largest, Failed &failure, const FetchedPage &fetched,
                                   bool embedFacts)
{
    if (PrivateFolder::ensure())
        return nullptr;
    const QString scratchFolder = PrivateFolder::location();
    const AlbumPages pages(cookieJar, scratchFolder);
    // Every round trip costs the run its time: a page already here is not asked again.
    const bool readable = fetched.status == 200 && !fetched.bodyPath.isEmpty() &&
                          ServiceAddress::isServiceHttps(fetched.address);
    AlbumPages::Landing landing = readable ? pages.read(fetched.address, fetched.bodyPath)
                                           : pages.fetch(startAddress(address));
    const QString albumId = landing.albumId();
    if (landing.scrape.status != 200 || !SetText::isSetIdentifier(albumId)) {
        failure = landing.failure();
        return nullptr;
    }

    const qsizetype albumCount = landing.photoCount();
    const QString usersKey = ApiKey::usersOwn();
    ApiListing byApi(
        view, scratchFolder, {albumId, landing.ownerNsid(), albumCount},
        usersKey.isEmpty() ? landing.scrape.siteKey : usersKey, !usersKey.isEmpty(),
        [&pages, &landing] { return pages.fetch(landing.address).scrape.siteKey; }, largest);
    std::optional<QList<AlbumItem>> items = byApi.list();
    // The album's own facts from the API that listed it (a page's listing has none); not
    // asked once the user has stopped.
    AlbumFacts album;
    if (items && !view.cancelSeen())
        album = byApi.albumFacts();
    else
        items = PageListing(view, pages, landing).list();
    QList<ItemPlan> plans;
    plans.reserve(items->size());
    for (const AlbumItem &item : std::as_const(*items))
        plans.append(ItemPlan::of(item, largest));
    return std::make_unique<TodaysListing>(view, albumId, std::move(*items), std::move(plans),
                                           albumCount, std::move(album),
                                           TodaysListing::FactsUse{embedFacts});
}

} // namespace TodaysAlbum
