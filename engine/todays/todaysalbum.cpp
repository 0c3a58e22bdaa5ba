// SPDX-License-Identifier: MIT
#include "todays/todaysalbum.h"

#include "fetch/privatefolder.h"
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

// What the user pasted, as the address to start from: one without a scheme is taken
// to be https.
QString startAddress(const QString &address)
{
    if (address.contains(QStringLiteral("://")))
        return address;
    return QStringLiteral("https://") + address;
}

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

std::unique_ptr<PhotoListing> list(const QString &address, RunView &view, const QString &cookieJar,
                                   bool largest, Failed &failure, const FetchedPage &fetched)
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
    const bool fromApi = items.has_value();
    if (!items)
        items = PageListing(view, pages, landing).list();
    // An item's page names its owner as the album's does.
    const QString owner =
        !landing.data.ownerAlias.isEmpty() ? landing.data.ownerAlias : landing.ownerNsid();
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
    album.title = fromApi && !byApi.title().isEmpty() ? byApi.title() : landing.data.title;
    album.ownerId = landing.ownerNsid();
    album.ownerName =
        fromApi && !byApi.ownerName().isEmpty() ? byApi.ownerName() : landing.data.ownerName;
    album.ownerAlias = landing.data.ownerAlias;
    album.page = albumPageOf(owner, albumId);
    // The page's count takes in the videos; the API's total, photos and videos alike, is
    // the album's count when the page gave none.
    const qsizetype total = albumCount < 0 && fromApi ? byApi.total() : albumCount;
    return std::make_unique<TodaysListing>(view, albumId, std::move(plans), total, RetryBudget(),
                                           std::move(album));
}

} // namespace TodaysAlbum
