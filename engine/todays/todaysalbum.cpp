// SPDX-License-Identifier: MIT
#include "todays/todaysalbum.h"

#include "fetch/partfile.h"
#include "fetch/partfolder.h"
#include "fetch/privatefolder.h"
#include "run/listinglimits.h"
#include "run/runview.h"
#include "shell/commandlines.h"
#include "shell/shell.h"
#include "text/serviceaddress.h"
#include "text/settext.h"
#include "text/siteprofile.h"
#include "text/textfields.h"
#include "todays/albumpages.h"
#include "todays/apikey.h"
#include "todays/apireply.h"
#include "todays/todayslisting.h"

#include <optional>
#include <QFile>
#include <QSet>
#include <QUrl>

namespace TodaysAlbum {

namespace {

constexpr int PhotosPerApiPage = 500;
// Pages of the listing asked for at once, when the album page says they exist.
constexpr int PagesAskedAtOnce = 8;
// Far beyond any album (the service caps them at a few thousand photos); a paginator
// that leads to more pages is not believed.
constexpr int MaxListingPages = 1000;

using Photos = QList<TodaysListing::Photo>;

QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString getPhotosAddress(const QString &key, const QString &albumId, const QString &ownerNsid,
                         int page)
{
    QString address = ApiEndpoint + QStringLiteral("?method=flickr.photosets.getPhotos&api_key=") +
                      encoded(key) + QStringLiteral("&photoset_id=") + encoded(albumId);
    if (!ownerNsid.isEmpty())
        address += QStringLiteral("&user_id=") + encoded(ownerNsid);
    return address + QStringLiteral("&per_page=") + QString::number(PhotosPerApiPage) +
           QStringLiteral("&page=") + QString::number(page) +
           QStringLiteral("&media=photos&extras=url_l,url_c,url_z,url_m,url_o"
                          "&format=json&nojsoncallback=1");
}

// The body without the status line curl added at its end; empty unless the status was 200.
QByteArray okBody(const QString &output)
{
    QByteArray body = output.toUtf8();
    body.replace('\r', '\n');
    const qsizetype lastLine = body.lastIndexOf('\n');
    if (lastLine < 0 || body.mid(lastLine + 1).trimmed() != "200")
        return {};
    return body.left(lastLine);
}

ApiReply callApi(const QString &address, const QString &scratchFolder)
{
    const std::unique_ptr<QTemporaryFile> config =
        PartFile::createHolding(scratchFolder, CommandLines::urlConfig(address).toUtf8());
    if (!config)
        return {};
    Shell shell;
    shell.Execute(CommandLines::apiCall(config->fileName()));
    return ApiReply::parse(okBody(shell.Result()));
}

// Several pages of the listing at once, side by side through one curl; one reply a page,
// in order, unreadable for a page that did not arrive whole with status 200.
QList<ApiReply> callApiPages(const QStringList &addresses, const QString &scratchFolder)
{
    QList<ApiReply> replies(addresses.size());
    const PartFolder parts(scratchFolder, addresses.size());
    if (!parts.isValid())
        return replies;
    QList<CommandLines::Transfer> transfers;
    for (qsizetype i = 0; i < addresses.size(); ++i)
        transfers.append({addresses.at(i), parts.partPath(i)});
    if (!parts.writeTransfers(CommandLines::transfersConfig(transfers)))
        return replies;
    Shell shell;
    shell.Execute(CommandLines::apiCalls(parts.transfersPath()));
    for (const QString &line : Fields(shell.Result(), LineEnd)) {
        const QStringList words = line.split(u' ');
        bool ok = false;
        const qsizetype index = words.value(0).toLongLong(&ok);
        if (!ok || words.size() != 2 || index < 0 || index >= addresses.size() ||
            words.at(1) != QStringLiteral("200"))
            continue;
        QFile body(parts.partPath(index));
        if (body.open(QIODevice::ReadOnly))
            replies[index] = ApiReply::parse(body.read(CommandLines::PageBytes));
    }
    return replies;
}

void appendDistinct(Photos &photos, QSet<QString> &seen, const TodaysListing::Photo &photo)
{
    if (photos.size() >= ListingLimits::Photos)
        return;
    const QString key = photo.large + u'\n' + photo.medium;
    if (seen.contains(key))
        return;
    seen.insert(key);
    photos.append(photo);
}

class Lister
{
public:
    Lister(RunView &view, const AlbumPages &pages, QString scratchFolder, AlbumPages::Page landing)
        : m_view(view), m_pages(pages), m_scratchFolder(std::move(scratchFolder)),
          m_landing(std::move(landing)), m_albumId(m_landing.albumId())
    {}

    std::optional<Photos> byApi();
    Photos byPages();
    // True when the user cancelled while the photos were listed.
    bool cancelled() const { return m_cancelled; }

private:
    static void addPhotos(const AlbumPages::Page &page, Photos &photos, QSet<QString> &seen);
    // Asked before each further page: a long listing stops when the user cancels.
    bool goOn();

    RunView &m_view;
    bool m_cancelled = false;
    const AlbumPages &m_pages;
    QString m_scratchFolder;
    AlbumPages::Page m_landing;
    QString m_albumId;
};

std::optional<Photos> Lister::byApi()
{
    const QString usersKey = ApiKey::usersOwn();
    QString key = usersKey.isEmpty() ? m_landing.scrape.siteKey : usersKey;
    if (key.isEmpty())
        return std::nullopt;
    const QString ownerNsid = m_landing.ownerNsid();
    Photos photos;
    QSet<QString> seen;
    bool freshKeyTried = !usersKey.isEmpty();
    int lastPage = ListingLimits::ApiPages;
    // The pages an album of the count the page gives fills: asked for side by side, each
    // round trip costs the whole run its time.
    const qsizetype pagesFilled =
        (m_landing.photoCount() + PhotosPerApiPage - 1) / PhotosPerApiPage;
    const int expectedPages = int(qBound(qsizetype(1), pagesFilled, qsizetype(PagesAskedAtOnce)));
    QList<ApiReply> ahead;
    for (int page = 1; page <= lastPage && photos.size() < ListingLimits::Photos;) {
        if (page > 1 && !goOn())
            break;
        ApiReply reply;
        if (!ahead.isEmpty()) {
            reply = ahead.takeFirst();
        } else if (page == 1 && expectedPages > 1) {
            QStringList addresses;
            for (int next = 1; next <= expectedPages; ++next)
                addresses.append(getPhotosAddress(key, m_albumId, ownerNsid, next));
            ahead = callApiPages(addresses, m_scratchFolder);
            reply = ahead.takeFirst();
        } else {
            reply = callApi(getPhotosAddress(key, m_albumId, ownerNsid, page), m_scratchFolder);
        }
        if (!reply.ok && reply.code == 100 && !freshKeyTried) {
            // The page's key lives an hour; the page hands out a fresh one.
            freshKeyTried = true;
            ahead.clear();
            key = m_pages.fetch(m_landing.address).scrape.siteKey;
            if (key.isEmpty())
                return std::nullopt;
            continue;
        }
        if (!reply.ok)
            return std::nullopt;
        // Only the page asked for is taken: a reply that names another could lead the
        // listing round in circles. On the first page it makes the API unusable.
        if (reply.page != page) {
            if (page == 1)
                return std::nullopt;
            break;
        }
        for (const ApiReply::Photo &photo : reply.photos)
            appendDistinct(photos, seen, {photo.large, photo.medium, photo.original});
        if (reply.photos.isEmpty())
            break;
        // A later reply may say there are fewer pages, never more.
        lastPage = qMin(lastPage, reply.pages);
        ++page;
        // Pages asked for ahead that the listing turned out not to have are dropped.
        if (page > lastPage)
            ahead.clear();
    }
    return photos;
}

bool Lister::goOn()
{
    if (!m_cancelled && m_view.UserCancelled())
        m_cancelled = true;
    return !m_cancelled;
}

// The page's data lists its photos with their sizes named; its cards, read only when
// the data cannot be, show one size of each.
void Lister::addPhotos(const AlbumPages::Page &page, Photos &photos, QSet<QString> &seen)
{
    if (page.data.readable && !page.data.photos.isEmpty()) {
        for (const AlbumData::Photo &photo : page.data.photos)
            appendDistinct(photos, seen, {photo.large, photo.medium, photo.original});
        return;
    }
    for (const AlbumScrape::Card &card : page.scrape.cards) {
        // The cards give their image without a scheme: "//live.staticflickr.com/...".
        const QString medium = card.imageSource.startsWith(QStringLiteral("//"))
                                   ? QStringLiteral("https:") + card.imageSource
                                   : card.imageSource;
        appendDistinct(photos, seen, {ServiceAddress::largeVariantOf(medium), medium, QString()});
    }
}

Photos Lister::byPages()
{
    Photos photos;
    QSet<QString> seen;
    addPhotos(m_landing, photos, seen);

    // Each page number once, by the first link that names it; never more of them than
    // could be visited.
    QSet<int> queued{qMax(1, AlbumScrape::pageNumberOf(QUrl(m_landing.address).path()))};
    QStringList queue;
    const auto enqueue = [&](const QStringList &links) {
        for (const QString &link : links) {
            const int number = AlbumScrape::pageNumberOf(link);
            if (queued.size() >= MaxListingPages || number == 0 || queued.contains(number) ||
                !link.startsWith(u'/'))
                continue;
            queued.insert(number);
            queue.append(link);
        }
    };
    enqueue(m_landing.scrape.pageLinks);
    for (qsizetype i = 0; i < queue.size() && photos.size() < ListingLimits::Photos; ++i) {
        if (!goOn())
            break;
        const AlbumPages::Page page = m_pages.fetch(TodaysSiteRoot + queue.at(i));
        if (!page.arrived())
            continue;
        addPhotos(page, photos, seen);
        // A paginator may show only the pages near the current one.
        enqueue(page.scrape.pageLinks);
    }
    return photos;
}

} // namespace

std::unique_ptr<PhotoListing> list(const Landing &landing, const PageFetch &fetch, RunView &view,
                                   bool originals, Failed &failure)
{
    if (Failed failed = PrivateFolder::ensure()) {
        failure = failed;
        return nullptr;
    }
    const QString scratchFolder = PrivateFolder::location();
    const AlbumPages pages(fetch);
    AlbumPages::Page page = pages.read(landing);
    const QString albumId = page.albumId();
    if (!page.arrived() || !SetText::isSetIdentifier(albumId)) {
        failure = page.failure;
        return nullptr;
    }

    const qsizetype albumCount = page.photoCount();
    Lister lister(view, pages, scratchFolder, std::move(page));
    std::optional<Photos> photos = lister.byApi();
    if (!photos)
        photos = lister.byPages();
    auto listing = std::make_unique<TodaysListing>(
        view, albumId, std::move(photos).value_or(Photos()), albumCount, originals);
    if (lister.cancelled())
        listing->cancelBeforeFetching();
    return listing;
}

} // namespace TodaysAlbum
