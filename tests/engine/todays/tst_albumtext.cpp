// SPDX-License-Identifier: MIT
#include "shell/commandlines.h"
#include "text/serviceaddress.h"
#include "todays/albumdata.h"
#include "todays/albumpages.h"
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
    void olderCards_data();
    void olderCards();
    void albumNamedBy_data();
    void albumNamedBy();
    void pageData_data();
    void pageData();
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
    void originalListed_data();
    void originalListed();
    void originalFileName_data();
    void originalFileName();
};

void TestAlbumText::scrapeOfAnAlbumPage()
{
    // The tag lines of a page, in page order, each ended by a carriage return.
    const QString output =
        u"link   rel=\"canonical\"   "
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

void TestAlbumText::olderCards_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("image");
    const QString image = u"//live.staticflickr.com/65535/52227300001_1a2b3c4d5e_z.jpg"_s;
    QTest::newRow("2020") << u"div class=\"view photo-list-photo-view requiredToShowOnServer "
                             "awake\" style=\"transform: translate(0px, 0px); width: 320px; "
                             "height: 213px; background-image: url("_s +
                                 image + u")\""_s
                          << image;
    QTest::newRow("style first, spaced")
        << u"div   style=\"background-image :  url( "_s + image +
               u" ); width: 1px\"   class=\"photo-list-photo-view\""_s
        << image;
    QTest::newRow("quoted") << u"div class=\"photo-list-photo-view\" style=\"background-image: "
                               "url(&quot;"_s +
                                   image + u"&quot;)\""_s
                            << image;
    QTest::newRow("no image yet")
        << u"div class=\"view photo-list-photo-view\" style=\"width: 320px\""_s << QString();
}

void TestAlbumText::olderCards()
{
    QFETCH(QString, line);
    QFETCH(QString, image);
    const AlbumScrape scrape = AlbumScrape::parse(line + u'\r');
    QCOMPARE(scrape.cards.size(), image.isEmpty() ? 0 : 1);
    if (!image.isEmpty()) {
        QCOMPARE(scrape.cards.at(0).imageSource, image);
        QCOMPARE(scrape.cards.at(0).photoLink, QString());
    }
}

void TestAlbumText::albumNamedBy_data()
{
    // What the scrape printed of the page's head, the address the fetch landed on, and
    // the page's data; the album id they give, in that order of trust.
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("albumId");

    const QString landing = u"https://www.flickr.com/photos/a/albums/300"_s;
    const QByteArray data = R"({"main":{"set-models":[{"data":{"id":"400"}}]}})";
    const auto canonical = [](const QString &href) -> QString {
        return u"link rel=\"canonical\" href=\""_s + href + u"\" /\r"_s;
    };
    const auto openGraph = [](const QString &content) -> QString {
        return u"meta property=\"og:url\" content=\""_s + content + u"\" /\r"_s;
    };
    QTest::newRow("absolute canonical")
        << canonical(u"https://www.flickr.com/photos/a/albums/100/"_s) +
               openGraph(u"https://www.flickr.com/photos/a/albums/200"_s)
        << landing << data << u"100"_s;
    QTest::newRow("site-relative canonical")
        << canonical(u"/photos/a/albums/100/"_s) << landing << data << u"100"_s;
    QTest::newRow("canonical after og:url")
        << openGraph(u"https://www.flickr.com/photos/a/albums/200"_s) +
               canonical(u"/photos/12345678@N02/sets/100"_s)
        << landing << data << u"100"_s;
    QTest::newRow("canonical of a page of the album")
        << canonical(u"https://flickr.com/photos/a/albums/100/page2"_s) << landing << data
        << u"100"_s;
    QTest::newRow("og:url") << openGraph(u"https://www.flickr.com/photos/a/albums/200"_s) << landing
                            << data << u"200"_s;
    QTest::newRow("canonical of no album")
        << canonical(u"/photos/a/"_s) + openGraph(u"/photos/a/albums/200"_s) << landing << data
        << u"200"_s;
    QTest::newRow("canonical on another site")
        << canonical(u"https://evil.example/photos/a/albums/100"_s) << landing << data << u"300"_s;
    QTest::newRow("id not all digits")
        << canonical(u"/photos/a/albums/100x"_s) << landing << data << u"300"_s;
    QTest::newRow("landing address with a photo")
        << QString() << landing + u"/with/52227300001?rb=1"_s << data << u"300"_s;
    QTest::newRow("data") << QString() << u"https://www.flickr.com/photos/a/"_s << data << u"400"_s;
    QTest::newRow("data naming no digits")
        << QString() << u"https://www.flickr.com/photos/a/"_s
        << QByteArray(R"({"main":{"set-models":[{"data":{"id":"4;00"}}]}})") << QString();
    QTest::newRow("nothing") << QString() << u"https://www.flickr.com/photos/a/"_s << QByteArray()
                             << QString();
}

void TestAlbumText::albumNamedBy()
{
    QFETCH(QString, head);
    QFETCH(QString, address);
    QFETCH(QByteArray, data);
    AlbumPages::Page page;
    page.scrape = AlbumScrape::parse(head);
    page.address = address;
    page.data = AlbumData::parse(data, page.scrape.albumId);
    QTEST(page.albumId(), "albumId");
}

void TestAlbumText::pageData_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("albumId");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<int>("photoCount");
    QTest::addColumn<int>("photos");
    QTest::addColumn<QString>("firstLarge");
    QTest::addColumn<QString>("firstMedium");

    const QString host = u"https://live.staticflickr.com/65535/"_s;
    // Today's: every object wrapped, the photo list and the owner written once and
    // referred to afterwards, the rest of the script after the data.
    const QByteArray wrapped =
        R"({"legend":[["photo-list-models","0","data"],["set-models","0","data","owner"]],)"
        R"("main":{"photo-list-models":[{"data":{"_data":[)"
        R"({"_flickrModelRegistry":"photo-lite-models","id":"1","secret":"ab","server":"65535",)"
        R"("sizes":{"s":{"url":"\/\/live.staticflickr.com\/65535\/1_ab_s.jpg"},)"
        R"("m":{"url":"\/\/live.staticflickr.com\/65535\/1_ab_m.jpg"},)"
        R"("c":{"url":"\/\/live.staticflickr.com\/65535\/1_ab_c.jpg"},)"
        R"("l":{"url":"\/\/live.staticflickr.com\/65535\/1_cd_b.jpg","width":1024}},)"
        R"("owner":{"data":"~1"}},)"
        R"({"id":"2","secret":"ab","server":"65535","sizes":{"z":{"data":)"
        R"({"url":"\/\/live.staticflickr.com\/65535\/2_ab_z.jpg"}}},"owner":{"data":"~1"}}],)"
        R"("fetchedStart":true,"fetchedEnd":false,"totalItems":"54"}}],)"
        R"("set-models":[{"data":{"id":"72177720300000001","title":"Kitchen","photoCount":54,)"
        R"("owner":{"data":{"id":"12345678@N02","pathAlias":"studio"},"fetchedStart":true},)"
        R"("photoPageList":{"data":"~0"}},"fetchedStart":true}],)"
        R"("album-header-models":[{"data":{"set":{"data":"~2"}}}]},)"
        R"("version":"cyclical-json@2.1.3"},  pageName: "albums-album" };  }).call(this); )";
    QTest::newRow("wrapped, followed by the script")
        << wrapped << u"72177720300000001"_s << true << u"12345678@N02"_s << 54 << 2
        << host + u"1_cd_b.jpg"_s << host + u"1_ab_c.jpg"_s;
    QTest::newRow("the first set model when no album is named")
        << wrapped << QString() << true << u"12345678@N02"_s << 54 << 2 << host + u"1_cd_b.jpg"_s
        << host + u"1_ab_c.jpg"_s;
    QTest::newRow("no set model of this album") << wrapped << u"72177720300000002"_s << false
                                                << QString() << -1 << 0 << QString() << QString();

    // 2020: plain objects, references as bare "~N", the set model itself first written
    // elsewhere, the count only in the photo list, no "l" or "c" size.
    const QByteArray plain =
        R"({"legend":[["album-header-models","0","set"],["album-header-models","0","set","owner"]],)"
        R"("main":{"album-header-models":[{"set":{"id":"72177720300000001",)"
        R"("owner":{"id":"12345678@N02"},"photoPageList":{"_data":[)"
        R"({"id":"1","secret":"ab","server":"65535","owner":"~1","sizes":{)"
        R"("m":{"url":"\/\/live.staticflickr.com\/65535\/1_ab_m.jpg"},)"
        R"("z":{"url":"\/\/live.staticflickr.com\/65535\/1_ab_z.jpg"}}}],"totalItems":22}}}],)"
        R"("set-models":["~0"]}})";
    QTest::newRow("plain, references as strings")
        << plain << u"72177720300000001"_s << true << u"12345678@N02"_s << 22 << 1
        << host + u"1_ab_b.jpg"_s << host + u"1_ab_z.jpg"_s;

    QTest::newRow("sizes without addresses: large from id, secret, server")
        << QByteArray(
               R"({"main":{"set-models":[{"id":"9","photoCount":"3","owner":)"
               R"({"nsid":"12@N01"},"photoPageList":{"_data":[{"id":"5","secret":)"
               R"("0f","server":"7","sizes":{}},{"id":"6","secret":"x;y","server":"7"}]}}]}})")
        << u"9"_s << true << u"12@N01"_s << 3 << 1
        << u"https://live.staticflickr.com/7/5_0f_b.jpg"_s << QString();
    QTest::newRow("owner not an NSID, no count")
        << QByteArray(R"({"main":{"set-models":[{"id":"9","owner":{"id":"tester"}}]}})") << u"9"_s
        << true << QString() << -1 << 0 << QString() << QString();

    // Anything else leaves the page to its cards.
    const QByteArray cyclic =
        R"({"legend":[["set-models","0","photoPageList"]],"main":{"set-models":)"
        R"([{"id":"9","photoPageList":{"data":"~0"}}]}})";
    QTest::newRow("reference to itself")
        << cyclic << u"9"_s << false << QString() << -1 << 0 << QString() << QString();
    QTest::newRow("references to each other")
        << QByteArray(R"({"legend":[["a"],["b"]],"main":{"a":"~1","b":{"data":"~0"},)"
                      R"("set-models":"~0"}})")
        << u"9"_s << false << QString() << -1 << 0 << QString() << QString();
    QTest::newRow("reference past the legend")
        << QByteArray(R"({"legend":[],"main":{"set-models":[{"id":"9","owner":"~7"}]}})") << u"9"_s
        << false << QString() << -1 << 0 << QString() << QString();
    QTest::newRow("legend path by numbers")
        << QByteArray(R"({"legend":[["set-models",0,"owner"]],"main":{"set-models":[)"
                      R"({"id":"9","owner":{"id":"1@N01"}},{"id":"8","owner":"~0"}]}})")
        << u"8"_s << true << u"1@N01"_s << -1 << 0 << QString() << QString();
    QTest::newRow("legend path by a number past any array")
        << QByteArray(R"({"legend":[["set-models",1e300]],"main":{"set-models":[)"
                      R"({"id":"8","owner":"~0"}]}})")
        << u"8"_s << false << QString() << -1 << 0 << QString() << QString();
    QTest::newRow("legend path to nothing")
        << QByteArray(R"({"legend":[["set-models","5"]],"main":{"set-models":[{"id":"9",)"
                      R"("owner":"~0"}]}})")
        << u"9"_s << false << QString() << -1 << 0 << QString() << QString();
    // A chain of references, each to the next: short ones resolve, endless-seeming
    // ones do not.
    const auto chain = [](int length) -> QByteArray {
        QByteArray legend;
        QByteArray main;
        for (int i = 0; i < length; ++i) {
            legend += (i ? ",[\"r" : "[\"r") + QByteArray::number(i) + "\"]";
            main += "\"r" + QByteArray::number(i) + "\":" +
                    (i + 1 < length ? "\"~" + QByteArray::number(i + 1) + '"'
                                    : QByteArray(R"([{"id":"9","photoCount":1}])")) +
                    ',';
        }
        return "{\"legend\":[" + legend + "],\"main\":{" + main + "\"set-models\":\"~0\"}}";
    };
    QTest::newRow("chain of 10 references")
        << chain(10) << u"9"_s << true << QString() << 1 << 0 << QString() << QString();
    QTest::newRow("chain of 1000 references")
        << chain(1000) << u"9"_s << false << QString() << -1 << 0 << QString() << QString();
    QTest::newRow("cut short") << wrapped.left(wrapped.size() / 2) << u"72177720300000001"_s
                               << false << QString() << -1 << 0 << QString() << QString();
    QTest::newRow("nested past any page") << QByteArray(100000, '[') << QString() << false
                                          << QString() << -1 << 0 << QString() << QString();
    QTest::newRow("not an object") << QByteArray("[1,2]") << QString() << false << QString() << -1
                                   << 0 << QString() << QString();
    QTest::newRow("none") << QByteArray() << QString() << false << QString() << -1 << 0 << QString()
                          << QString();

    // The bound counts what the data's pipeline printed: the data and its script's rest.
    const auto padded = [&](qsizetype size) -> QByteArray {
        const QByteArray head = R"({"main":{"set-models":[{"id":"9","photoCount":1,"title":")";
        const QByteArray tail = "\"}]}}";
        return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
    };
    QTest::newRow("as large as the bound") << padded(CommandLines::PageDataBytes) << u"9"_s << true
                                           << QString() << 1 << 0 << QString() << QString();
    QTest::newRow("larger than the bound")
        << padded(CommandLines::PageDataBytes + 1) << u"9"_s << false << QString() << -1 << 0
        << QString() << QString();
}

void TestAlbumText::pageData()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, albumId);
    const AlbumData data = AlbumData::parse(text, albumId);
    QTEST(data.readable, "readable");
    QTEST(data.ownerNsid, "owner");
    QTEST(int(data.photoCount), "photoCount");
    QTEST(int(data.photos.size()), "photos");
    QTEST(data.photos.value(0).large, "firstLarge");
    QTEST(data.photos.value(0).medium, "firstMedium");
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

void TestAlbumText::originalListed_data()
{
    QTest::addColumn<bool>("api");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("original");
    const QString png = u"https://live.staticflickr.com/65535/1_9f8e_o.png"_s;
    QTest::newRow("API's url_o")
        << true
        << QByteArray(R"({"photoset":{"photo":[{"id":"1",)"
                      R"("url_l":"https:\/\/live.staticflickr.com\/65535\/1_a_b.jpg",)"
                      R"("url_o":"https:\/\/live.staticflickr.com\/65535\/1_9f8e_o.png",)"
                      R"("width_o":"4000"}],"page":1,"pages":1,"total":"1"},"stat":"ok"})")
        << png;
    QTest::newRow("API without url_o")
        << true
        << QByteArray(R"({"photoset":{"photo":[{"id":"1","url_l":"https:\/\/x\/1_a_b.jpg"}],)"
                      R"("page":1,"pages":1},"stat":"ok"})")
        << QString();
    QTest::newRow("page data's size o")
        << false
        << QByteArray(R"({"main":{"set-models":[{"id":"9","photoPageList":{"_data":[{"id":"1",)"
                      R"("sizes":{"l":{"url":"\/\/live.staticflickr.com\/65535\/1_a_b.jpg"},)"
                      R"("o":{"url":"\/\/live.staticflickr.com\/65535\/1_9f8e_o.png"}}}]}}]}})")
        << png;
}

void TestAlbumText::originalListed()
{
    QFETCH(bool, api);
    QFETCH(QByteArray, text);
    QTEST(api ? ApiReply::parse(text).photos.value(0).original
              : AlbumData::parse(text, u"9"_s).photos.value(0).original,
          "original");
}

void TestAlbumText::originalFileName_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    const QString host = u"https://live.staticflickr.com/65535/"_s;
    for (const QString &format : {u"jpg"_s, u"png"_s, u"gif"_s, u"webp"_s})
        QTest::addRow("%s", qPrintable(format))
            << host + u"52_0a9f_o."_s + format << u"52_0a9f_o."_s + format;
    QTest::newRow("another format") << host + u"52_0a9f_o.tiff"_s << QString();
    QTest::newRow("a large image") << host + u"52_0a9f_b.jpg"_s << QString();
    QTest::newRow("a query") << host + u"52_0a9f_o.png?s=1"_s << QString();
    QTest::newRow("a name of another form") << host + u"..%2f_o.png"_s << QString();
    QTest::newRow("not an image host") << u"https://evil.example/52_0a9f_o.png"_s << QString();
    QTest::newRow("plain http") << u"http://live.staticflickr.com/65535/52_0a9f_o.png"_s
                                << QString();
}

void TestAlbumText::originalFileName()
{
    QFETCH(QString, address);
    QTEST(ServiceAddress::originalFileNameOf(address), "name");
}

QTEST_GUILESS_MAIN(TestAlbumText)
#include "tst_albumtext.moc"
