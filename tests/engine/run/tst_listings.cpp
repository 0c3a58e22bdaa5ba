// SPDX-License-Identifier: MIT
#include "client/fakesite.h"
#include "client/runexpectations.h"
#include "fetch/pagefetch.h"
#include "fetch/privatefolder.h"
#include "fixtures/recordingview.h"
#include "fixtures/sitetestcase.h"
#include "run/photolisting.h"
#include "run/setdownloader.h"
#include "todays/todaysalbum.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Listings that never end, go backwards or are far larger than any album: each asks
// for a bounded number of pages, keeps a bounded number of photos, and stops when the
// user cancels.
class TestListings final : public SiteTestCase
{
    Q_OBJECT

private slots:
    void cleanup();
    void apiListingIsBounded_data();
    void apiListingIsBounded();
    void cancelStopsTheListing();
    void pageLinksPastTheCapAreIgnored();

private:
    std::unique_ptr<PhotoListing> list(const QString &address, RecordingView &view) const;
    QStringList requestsContaining(const QString &text) const;
};

void TestListings::cleanup()
{
    qunsetenv("ALBUMHAUL_API_KEY");
    SiteTestCase::cleanup();
}

std::unique_ptr<PhotoListing> TestListings::list(const QString &address, RecordingView &view) const
{
    if (PrivateFolder::ensure() || PrivateFolder::ensureFile(QStringLiteral("pages.cookies")))
        return nullptr;
    const PageFetch pages(PrivateFolder::file(QStringLiteral("pages.cookies")));
    auto listed = TodaysAlbum::list(pages.fetch(address), pages, view, false);
    if (auto *listing = std::get_if<std::unique_ptr<PhotoListing>>(&listed))
        return std::move(*listing);
    return nullptr;
}

QStringList TestListings::requestsContaining(const QString &text) const
{
    QStringList found;
    for (const QString &request : site().pageRequests()) {
        if (request.contains(text))
            found.append(request);
    }
    return found;
}

void TestListings::apiListingIsBounded_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("photos");
    QTest::addColumn<int>("apiCalls");
    // "page":0 was answered by asking for page 1 again, for ever: the API is given up
    // and the album's pages list its photos.
    QTest::newRow("page 0") << u"listing-page0"_s << 7 << 1;
    QTest::newRow("pages going backwards") << u"listing-backwards"_s << 500 << 2;
    // At most 100,000 photos from at most 200 pages.
    QTest::newRow("1000 pages") << u"listing-1000pages"_s << 100'000 << 200;
    // 105,000 photos a page once grew the application by gigabytes.
    QTest::newRow("1000 huge pages") << u"listing-hugepages"_s << 100'000 << 1;
}

void TestListings::apiListingIsBounded()
{
    QFETCH(QString, key);
    QFETCH(int, photos);
    QFETCH(int, apiCalls);
    qputenv("ALBUMHAUL_API_KEY", key.toUtf8());
    RecordingView view;
    const std::unique_ptr<PhotoListing> listing =
        list(FakeSite::albumAddress(FakeSite::albumId(0, 7)), view);
    QVERIFY(listing);
    QCOMPARE(listing->photoCount(), photos);
    QCOMPARE(requestsContaining(u"method=flickr.photosets.getPhotos"_s).size(), apiCalls);
}

void TestListings::cancelStopsTheListing()
{
    // One Ctrl+C did not stop a listing of a thousand pages.
    qputenv("ALBUMHAUL_API_KEY", "listing-1000pages");
    const QString albumId = FakeSite::albumId(0, 7);
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    view.onPoll = [](int poll) { return poll >= 3; };
    QCOMPARE(SetDownloader(view).getTheSet().ending, RunOutcome::Ending::Cancelled);
    // Nothing more is asked once the user has stopped: not the album's own facts either.
    QCOMPARE(requestsContaining(u"//api.flickr.com/"_s).size(), 3);
    QCOMPARE(requestsContaining(u"staticflickr.com"_s), QStringList());
    // A stop before any photo: no folder, no report, and no word of a partial listing.
    QCOMPARE(view.messages, QStringList{u"The download was stopped before the end."_s});
    QVERIFY(QDir(sandbox().desktop()).isEmpty());
}

void TestListings::pageLinksPastTheCapAreIgnored()
{
    // 150,000 paginator links took half a minute of de-duplication, and each was a page
    // to visit. The first thousand, all that are read, name page 2 (written
    // differently); the rest name pages that must never be asked for.
    const QString albumId = FakeSite::albumId(4, 30);
    const QString address = FakeSite::albumAddress(albumId);
    const auto card = [&](int k) -> QByteArray {
        return "<img src=\"" + FakeSite::albumImageAddress(albumId, k, u"z"_s).toUtf8() +
               "\"><a class=\"photo-link\" href=\"/photos/tester/" +
               FakeSite::albumPhotoId(albumId, k).toUtf8() + "/in/album-" + albumId.toUtf8() +
               "\"></a>\n";
    };
    const QByteArray head = "<html><head><link rel=\"canonical\" href=\"" + address.toUtf8() +
                            "\">\n<script>site_key = \"" + FakeSite::siteKey().toUtf8() +
                            "\";</script></head><body>\n";
    QByteArray links;
    constexpr int readLinks = 1'000;
    for (int i = 0; i < readLinks; ++i)
        links += "<a href=\"/photos/a" + QByteArray::number(i) + "/albums/" + albumId.toUtf8() +
                 "/page2\">2</a>\n";
    for (int n = 3; n < 150'000 - readLinks + 3; ++n)
        links += "<a href=/photos/b/sets/" + albumId.toUtf8() + "/page" + QByteArray::number(n) +
                 ">n</a>\n";
    QVERIFY(site().setPage(address, head + card(1) + card(2) + links + "</body></html>\n"));
    QVERIFY(site().setPage(u"https://www.flickr.com/photos/a0/albums/"_s + albumId + u"/page2"_s,
                           head + card(3) + card(4) + "</body></html>\n"));

    RecordingView view;
    const std::unique_ptr<PhotoListing> listing = list(address, view);
    QVERIFY(listing);
    QCOMPARE(listing->photoCount(), 4);
    QCOMPARE(
        requestsContaining(u"/page"_s),
        QStringList{u"GET https://www.flickr.com/photos/a0/albums/"_s + albumId + u"/page2"_s});
}

QTEST_GUILESS_MAIN(TestListings)
#include "tst_listings.moc"
