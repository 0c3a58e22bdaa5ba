// SPDX-License-Identifier: MIT
#include "text/serviceaddress.h"
#include "todays/albumscrape.h"
#include "todays/apireply.h"
#include "todays/todayslisting.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Today's album pages and API replies read into what a listing needs, and which
// addresses today's route may fetch: pure text, no shell.
class TestAlbumText final : public QObject
{
    Q_OBJECT

private slots:
    void scrapeOfAnAlbumPage();
    void scrapeOfARedirect();
    void pageNumber_data();
    void pageNumber();
    void apiReply_data();
    void apiReply();
    void serviceAddress_data();
    void serviceAddress();
    void largeVariant_data();
    void largeVariant();
    void retryWait_data();
    void retryWait();
};

void TestAlbumText::scrapeOfAnAlbumPage()
{
    // The lines the page scrape prints, in page order, each ended by a carriage return.
    const QString output =
        u"200 \r"
        "link   rel=\"canonical\"   "
        "href=\"https://www.flickr.com/photos/studio/albums/72177720300000001/\"  "
        "data-dynamic=\"true\" /\r"
        "site_key = \"0123456789abcdef0123456789abcdef\"\r"
        "img     src=\"//combo.staticflickr.com/pw/images/buddyicon.png\"\r"
        "img     src=\"//live.staticflickr.com/65535/52227300001_1a2b3c4d5e_z.jpg\"\r"
        "a     class=\"photo-link\"     "
        "href=\"/photos/studio/52227300001/in/album-72177720300000001\"     title=\"Kitchen\"\r"
        "a     class=\"photo-link\"     "
        "href=\"/photos/studio/52227300009/in/album-72177720300000001\"\r"
        "img src=\"//live.staticflickr.com/65535/52227300002_ffff_z.jpg\"\r"
        "a class=\"photo-link\" href=\"/photos/studio/52227300002/in/album-72177720300000001\"\r"
        "a href=\"/photos/studio/albums/72177720300000001/page1\"\r"
        "a href=\"/photos/studio/albums/72177720300000001/page2\"\r"
        "a href=\"/photos/studio/albums/72177720300000001/page2\"\r"
        "\"photoCount\":126\r"
        "\"owner\":{\"data\":{\"id\":\"12345678@N02\"\r"
        "\"nsid\":\"99999999@N01\"\r"_s;
    const AlbumScrape scrape = AlbumScrape::parse(output);
    QCOMPARE(scrape.status, 200);
    QCOMPARE(scrape.redirect, QString());
    QCOMPARE(scrape.albumId, u"72177720300000001"_s);
    QCOMPARE(scrape.siteKey, u"0123456789abcdef0123456789abcdef"_s);
    QCOMPARE(scrape.ownerNsid, u"12345678@N02"_s);
    QCOMPARE(scrape.photoCount, 126);
    // A link with no image of its own before it is no card.
    QCOMPARE(scrape.cards.size(), 2);
    QCOMPARE(scrape.cards.at(0).imageSource,
             u"//live.staticflickr.com/65535/52227300001_1a2b3c4d5e_z.jpg"_s);
    QCOMPARE(scrape.cards.at(1).photoLink,
             u"/photos/studio/52227300002/in/album-72177720300000001"_s);
    QCOMPARE(scrape.pageLinks, (QStringList{u"/photos/studio/albums/72177720300000001/page1"_s,
                                            u"/photos/studio/albums/72177720300000001/page2"_s}));
}

void TestAlbumText::scrapeOfARedirect()
{
    const AlbumScrape scrape =
        AlbumScrape::parse(u"302 https://www.flickr.com/photos/tester/albums/1\r"_s);
    QCOMPARE(scrape.status, 302);
    QCOMPARE(scrape.redirect, u"https://www.flickr.com/photos/tester/albums/1"_s);
    QCOMPARE(scrape.albumId, QString());
    QCOMPARE(scrape.photoCount, -1);
    QCOMPARE(AlbumScrape::parse(QString()).status, 0);
}

void TestAlbumText::pageNumber_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("number");
    QTest::newRow("page") << u"/photos/a/albums/1/page3"_s << 3;
    QTest::newRow("trailing slash") << u"/photos/a/albums/1/page3/"_s << 3;
    QTest::newRow("album itself") << u"/photos/a/albums/1"_s << 0;
    QTest::newRow("page in the middle") << u"/photos/a/page3/albums/1"_s << 0;
    QTest::newRow("absurd number") << u"/photos/a/albums/1/page99999999999"_s << 0;
}

void TestAlbumText::pageNumber()
{
    QFETCH(QString, link);
    QFETCH(int, number);
    QCOMPARE(AlbumScrape::pageNumberOf(link), number);
}

void TestAlbumText::apiReply_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("photos");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("firstLarge");
    QTest::addColumn<QString>("firstMedium");

    const QByteArray reply =
        R"({"photoset":{"id":"72177720300000001","owner":"12345678@N02","photo":[)"
        R"({"id":"1","url_l":"https:\/\/live.staticflickr.com\/65535\/1_a_b.jpg","width_l":"1024",)"
        R"("url_z":"https:\/\/live.staticflickr.com\/65535\/1_a_z.jpg","url_m":"https:\/\/x\/1_a_m.jpg"},)"
        R"({"id":"2","url_m":"https:\/\/live.staticflickr.com\/65535\/2_a_m.jpg"}],)"
        R"("page":"1","per_page":500,"perpage":500,"pages":"3","total":"1002"},"stat":"ok"})";
    QTest::newRow("numbers as strings, escaped slashes")
        << reply << true << 0 << 2 << 3 << u"https://live.staticflickr.com/65535/1_a_b.jpg"_s
        << u"https://live.staticflickr.com/65535/1_a_z.jpg"_s;
    QTest::newRow("wrapped for a callback")
        << QByteArray("jsonFlickrApi(" + reply + ")\n") << true << 0 << 2 << 3
        << u"https://live.staticflickr.com/65535/1_a_b.jpg"_s
        << u"https://live.staticflickr.com/65535/1_a_z.jpg"_s;
    QTest::newRow("not found") << QByteArray(
                                      R"({"stat":"fail","code":1,"message":"Photoset not found"})")
                               << false << 1 << 0 << 0 << QString() << QString();
    QTest::newRow("key expired, code as a string")
        << QByteArray(R"({"stat":"fail","code":"100","message":"Invalid API Key"})") << false << 100
        << 0 << 0 << QString() << QString();
    QTest::newRow("sign-in page") << QByteArray("<html>You need to be signed in</html>") << false
                                  << 0 << 0 << 0 << QString() << QString();
    QTest::newRow("empty") << QByteArray() << false << 0 << 0 << 0 << QString() << QString();
}

void TestAlbumText::apiReply()
{
    QFETCH(QByteArray, body);
    const ApiReply reply = ApiReply::parse(body);
    QTEST(reply.ok, "ok");
    QTEST(reply.code, "code");
    QTEST(int(reply.photos.size()), "photos");
    QTEST(reply.pages, "pages");
    QTEST(reply.photos.value(0).large, "firstLarge");
    QTEST(reply.photos.value(0).medium, "firstMedium");
}

void TestAlbumText::serviceAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("https");
    QTest::addColumn<bool>("http");
    QTest::addColumn<bool>("image");
    QTest::newRow("album page") << u"https://www.flickr.com/photos/a/albums/1"_s << true << false
                                << false;
    QTest::newRow("upper-case host")
        << u"HTTPS://WWW.Flickr.com/photos/a/albums/1"_s << true << false << false;
    QTest::newRow("typed http") << u"http://www.flickr.com/photos/a/albums/1"_s << false << true
                                << false;
    QTest::newRow("no www") << u"https://flickr.com/photos/a/albums/1"_s << true << false << false;
    QTest::newRow("short link") << u"https://flic.kr/s/aHsk"_s << true << false << false;
    QTest::newRow("api") << u"https://api.flickr.com/services/rest/?a=b"_s << true << false
                         << false;
    QTest::newRow("image") << u"https://live.staticflickr.com/65535/1_a_b.jpg"_s << true << false
                           << true;
    QTest::newRow("port 443") << u"https://live.staticflickr.com:443/1_a_b.jpg"_s << true << false
                              << true;
    QTest::newRow("image over http")
        << u"http://live.staticflickr.com/65535/1_a_b.jpg"_s << false << true << false;
    QTest::newRow("other port") << u"https://live.staticflickr.com:8443/1.jpg"_s << false << false
                                << false;
    QTest::newRow("user part") << u"https://live.staticflickr.com@evil.example/1.jpg"_s << false
                               << false << false;
    QTest::newRow("user part before")
        << u"https://me@live.staticflickr.com/1.jpg"_s << false << false << false;
    QTest::newRow("look-alike host")
        << u"https://live.staticflickr.com.evil.example/1.jpg"_s << false << false << false;
    QTest::newRow("other host") << u"https://evil.example/1.jpg"_s << false << false << false;
    QTest::newRow("deeper image host")
        << u"https://a.b.staticflickr.com/1.jpg"_s << false << false << false;
    QTest::newRow("file") << u"file:///etc/passwd"_s << false << false << false;
    QTest::newRow("space") << u"https://live.staticflickr.com/1 2.jpg"_s << false << false << false;
    QTest::newRow("no scheme") << u"//live.staticflickr.com/1.jpg"_s << false << false << false;
}

void TestAlbumText::serviceAddress()
{
    QFETCH(QString, address);
    QTEST(ServiceAddress::isServiceHttps(address), "https");
    QTEST(ServiceAddress::isServiceHttp(address), "http");
    QTEST(ServiceAddress::isImageHttps(address), "image");
}

void TestAlbumText::largeVariant_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("large");
    const QString host = u"https://live.staticflickr.com/65535/"_s;
    QTest::newRow("z") << host + u"5_1a2b_z.jpg"_s << host + u"5_1a2b_b.jpg"_s;
    QTest::newRow("3k") << host + u"5_1a2b_3k.jpg"_s << host + u"5_1a2b_b.jpg"_s;
    QTest::newRow("no suffix") << host + u"5_1a2b.jpg"_s << host + u"5_1a2b_b.jpg"_s;
    QTest::newRow("already large") << host + u"5_1a2b_b.jpg"_s << host + u"5_1a2b_b.jpg"_s;
    QTest::newRow("not a photo name") << host + u"logo.png"_s << QString();
}

void TestAlbumText::largeVariant()
{
    QFETCH(QString, card);
    QTEST(ServiceAddress::largeVariantOf(card), "large");
}

void TestAlbumText::retryWait_data()
{
    QTest::addColumn<int>("retry");
    QTest::addColumn<int>("serverSeconds");
    QTest::addColumn<int>("wait");
    QTest::newRow("first, none named") << 0 << -1 << 2;
    QTest::newRow("second, none named") << 1 << -1 << 4;
    QTest::newRow("third, none named") << 2 << -1 << 8;
    QTest::newRow("named") << 0 << 7 << 7;
    QTest::newRow("named zero") << 1 << 0 << 0;
    QTest::newRow("named too long") << 0 << 86400 << 120;
}

void TestAlbumText::retryWait()
{
    QFETCH(int, retry);
    QFETCH(int, serverSeconds);
    QTEST(TodaysListing::retryWaitSeconds(retry, serverSeconds), "wait");
}

QTEST_GUILESS_MAIN(TestAlbumText)
#include "tst_albumtext.moc"
