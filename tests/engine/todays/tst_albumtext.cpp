// SPDX-License-Identifier: MIT
#include "fetch/pagefetch.h"
#include "text/serviceaddress.h"
#include "todays/albumdata.h"
#include "todays/albumpages.h"
#include "todays/albumscrape.h"
#include "todays/apireply.h"
#include "todays/todayslisting.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// How a page writes its tags: every value in one kind of quote or none, the attributes
// in the order given or the other way round, separated by one space or by line breaks
// and tabs, names in lower or upper case.
struct Writing
{
    // The fields are, in order, quote, reversed, spread and upperCase. The data rows build a
    // Writing by aggregate initialisation in that order.
    enum class Quote { Double, Single, None } quote = Quote::Double;
    bool reversed = false;
    bool spread = false;
    bool upperCase = false;

    // attributes is taken by value, so reversing it leaves the caller's list alone. With the
    // defaults, tag("a", {{"href", "x"}}) gives <a href="x">. With spread set, it gives <a, then a
    // line break, a tab and two spaces, then href, a space, =, CR LF, a space, "x", then a line
    // break and >. With Quote::None it gives <a href=x>.
    QString tag(const QString &name, QList<std::pair<QString, QString>> attributes,
                const QString &end = u">"_s) const
    {
        if (reversed)
            std::reverse(attributes.begin(), attributes.end());
        // Spread writing puts line breaks and tabs where a single space would go, including before
        // the end of the tag.
        const QString gap = spread ? u"\n\t  "_s : u" "_s;
        const QString equals = spread ? u" =\r\n "_s : u"="_s;
        const QString mark = quote == Quote::Double   ? u"\""_s
                             : quote == Quote::Single ? u"'"_s
                                                      : QString();
        QString text = u'<' + cased(name);
        for (const auto &[key, value] : attributes)
            text += gap + cased(key) + equals + mark + value + mark;
        return text + (spread ? u"\n"_s : QString()) + end;
    }
    // Only tag and attribute names are upper-cased; values keep their case, so addresses compared
    // afterwards still match.
    QString cased(const QString &name) const { return upperCase ? name.toUpper() : name; }
};

// The page read from a file as a fetch reads one that arrived.
AlbumPages::Page landingOf(const QString &page)
{
    // Builds an arrival as a fetch would: a fixed short-link address, status 200, and the page in
    // a temporary file.
    Landing landing;
    landing.address = u"https://flic.kr/s/aHsk"_s;
    landing.status = 200;
    landing.body = std::make_unique<QTemporaryFile>();
    // If the temporary file cannot be opened, an empty Page is returned, and the checks on it then
    // fail in the test.
    if (!landing.body->open())
        return {};
    landing.body->write(page.toUtf8());
    // Flushes so that the bytes written are in the file before read() takes the landing.
    landing.body->flush();
    const PageFetch fetch{QString()};
    return AlbumPages(fetch).read(landing);
}

} // namespace

// Today's album pages and API replies read into what a listing needs, and which
// addresses today's route may fetch: pure text, save for one table that reads whole
// pages through their pipelines.
class TestAlbumText final : public QObject
{
    Q_OBJECT

private slots:
    void scrapeOfAnAlbumPage();
    void pageInEveryWriting_data();
    void pageInEveryWriting();
    void tagPastItsBoundIsNoTag();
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
    void originalListed_data();
    void originalListed();
    void largerSizesListed_data();
    void largerSizesListed();
    void originalFileName_data();
    void originalFileName();
    void pageDataTitle_data();
    void pageDataTitle();
    void titleGivenAsNumber_data();
    void titleGivenAsNumber();
    void itemPage_data();
    void itemPage();
};

// The input is what a scrape pipeline printed: one tag or data line at a time, each ended by a
// carriage return, in page order.
void TestAlbumText::scrapeOfAnAlbumPage()
{
    // The tag lines of a page, in page order, each ended by a carriage return.
    const QString output =
        u"link   rel=\"canonical\"   "
        "href=\"https://www.flickr.com/photos/studio/albums/72177720300000001/\"  "
        "data-dynamic=\"true\" />    \r"
        "site_key = \"0123456789abcdef0123456789abcdef\"\r"
        "img     src=\"//combo.staticflickr.com/pw/images/buddyicon.png\">\r"
        "img     src=\"//live.staticflickr.com/65535/52227300001_1a2b3c4d5e_z.jpg\"     />\r"
        "a     class=\"photo-link\"     "
        "href=\"/photos/studio/52227300001/in/album-72177720300000001\"     title=\"Kitchen\">\r"
        "a     class=\"photo-link\"     "
        "href=\"/photos/studio/52227300009/in/album-72177720300000001\">\r"
        "img src=\"//live.staticflickr.com/65535/52227300002_ffff_z.jpg\">\r"
        "a class=\"photo-link\" href=\"/photos/studio/52227300002/in/album-72177720300000001\">\r"
        "a href=\"/photos/studio/albums/72177720300000001/page1\"><span>1\r"
        "a href=\"/photos/studio/albums/72177720300000001/page2\" rel='next'>\r"
        "a href=\"/photos/studio/albums/72177720300000001/page2\">\r"
        "a href=\"/photos/studio/albums/72177720300000001/\">\r"
        "\"photoCount\":126\r"
        "\"owner\":{\"data\":{\"id\":\"12345678@N02\"\r"
        "\"nsid\":\"99999999@N01\"\r"_s;
    const AlbumScrape scrape = AlbumScrape::parse(output);
    QCOMPARE(scrape.albumId, u"72177720300000001"_s);
    QCOMPARE(scrape.siteKey, u"0123456789abcdef0123456789abcdef"_s);
    // Two owner ids appear; the id inside the "owner" data is the one taken, not the later bare
    // "nsid" line.
    QCOMPARE(scrape.ownerNsid, u"12345678@N02"_s);
    QCOMPARE(scrape.photoCount, 126);
    // A link with no image of its own before it is no card.
    QCOMPARE(scrape.cards.size(), 2);
    QCOMPARE(scrape.cards.at(0).imageSource,
             u"//live.staticflickr.com/65535/52227300001_1a2b3c4d5e_z.jpg"_s);
    QCOMPARE(scrape.cards.at(1).photoLink,
             u"/photos/studio/52227300002/in/album-72177720300000001"_s);
    // page2 appears twice and the album's own address once, yet the list holds page1 and page2 a
    // single time each. Links without a page number are left out.
    QCOMPARE(scrape.pageLinks, (QStringList{u"/photos/studio/albums/72177720300000001/page1"_s,
                                            u"/photos/studio/albums/72177720300000001/page2"_s}));
}

// Three quote kinds, each plain and with one of three other traits, plus one row with every trait,
// give 13 rows.
void TestAlbumText::pageInEveryWriting_data()
{
    QTest::addColumn<Writing>("writing");
    const std::pair<const char *, Writing::Quote> quotes[] = {
        {"double quotes", Writing::Quote::Double},
        {"single quotes", Writing::Quote::Single},
        {"no quotes", Writing::Quote::None}};
    for (const auto &[name, quote] : quotes) {
        QTest::addRow("%s", name) << Writing{quote};
        QTest::addRow("%s, other order", name) << Writing{quote, true};
        QTest::addRow("%s, over lines", name) << Writing{quote, false, true};
        QTest::addRow("%s, upper case", name) << Writing{quote, false, false, true};
    }
    QTest::newRow("all at once") << Writing{Writing::Quote::Single, true, true, true};
}

void TestAlbumText::pageInEveryWriting()
{
    // One album page, the same in every writing: its head, two photo cards of today and
    // one of 2020, the paginator and the data, which names a photo more than the cards.
    QFETCH(Writing, writing);
    const QString album = u"72177720300000001"_s;
    const QString image = u"//live.staticflickr.com/65535/5222730000%1_1a2b3c4d5e_z.jpg"_s;
    const QString photoLink = u"/photos/studio/5222730000%1/in/album-"_s + album;
    // The site key sits in script text, not in a tag, so it is quoted even when the tags use no
    // quotes: with single quotes in that writing, with double quotes otherwise.
    const QString keyQuote = writing.quote == Writing::Quote::Single ? u"'"_s : u"\""_s;
    // A card is a wrapping div, an image tag with src, width and loading, and then a link with
    // class, href and title.
    const auto card = [&](int k, const QString &linkTail) -> QString {
        return u"<div class=\"photo-card-photo \">\n"_s +
               writing.tag(
                   u"img"_s,
                   {{u"src"_s, image.arg(k)}, {u"width"_s, u"612"_s}, {u"loading"_s, u"lazy"_s}},
                   u" />"_s) +
               writing.tag(u"a"_s, {{u"class"_s, u"photo-link"_s},
                                    {u"href"_s, photoLink.arg(k) + linkTail},
                                    {u"title"_s, u"Kitchen"_s}}) +
               u"</a></div>\n"_s;
    };
    // Builds three JSON photo entries for the page data, each with only an "o" size whose slashes
    // are escaped. For k = 1 that address is the 52227300001_9f8e7d6c5b_o.jpg file, and the comma
    // is left out after the third entry.
    QString photos;
    for (int k = 1; k <= 3; ++k) {
        photos += u"{\"id\":\"5222730000"_s + QString::number(k) +
                  u"\",\"secret\":\"1a2b3c4d5e\",\"server\":\"65535\",\"sizes\":{\"o\":{\"url\":"
                  "\"\\/\\/live.staticflickr.com\\/65535\\/5222730000"_s +
                  QString::number(k) + u"_9f8e7d6c5b_o.jpg\"}}}"_s + (k < 3 ? u","_s : QString());
    }
    // The card for photo 3 is the older background-image div with no link. The closing script tag
    // goes through cased so the upper-case writing changes it too.
    const QString page =
        u"<!DOCTYPE html>\n<html><head>\n"_s +
        writing.tag(u"link"_s,
                    {{u"rel"_s, u"canonical"_s},
                     {u"href"_s, u"https://www.flickr.com/photos/studio/albums/"_s + album + u'/'},
                     {u"data-dynamic"_s, u"true"_s}},
                    u" />"_s) +
        u"\n<script>\nroot.YUI_config.flickr.api.site_key = "_s + keyQuote +
        u"0123456789abcdef0123456789abcdef"_s + keyQuote + u";\n</script>\n</head><body>\n"_s +
        card(1, QString()) + card(2, u"?rb=1&amp;ref=x"_s) +
        writing.tag(u"div"_s, {{u"class"_s, u"photo-list-photo-view"_s},
                               {u"style"_s, u"background-image:url("_s + image.arg(3) + u')'}}) +
        u"</div>\n<div class=\"view pagination-view\">"_s +
        writing.tag(u"a"_s, {{u"href"_s, u"/photos/studio/albums/"_s + album + u"/page2"_s},
                             {u"rel"_s, u"next"_s},
                             {u"data-track"_s, u"pagination2Click"_s}}) +
        u"2</a></div>\n"_s +
        writing.tag(u"script"_s, {{u"class"_s, u"modelExport"_s},
                                  {u"type"_s, u"text/javascript"_s},
                                  {u"nonce"_s, u"0a1b2c3d"_s}}) +
        u"\nvar comboRetry = 0, more = comboRetry < 3;\nroot.appContext = {\nmodelExport: "
        "{\"legend\":[],\"main\":{\"set-models\":[{\"data\":{\"id\":\""_s +
        album + u"\",\"photoCount\":3,\"photoPageList\":{\"data\":{\"_data\":["_s + photos +
        u"]}}}}]},\"version\":\"cyclical-json@2.1.3\"},\nauth: auth,\n};\n</"_s +
        writing.cased(u"script"_s) + u"></body></html>\n"_s;

    const AlbumPages::Page landing = landingOf(page);
    QCOMPARE(landing.scrape.albumId, album);
    QCOMPARE(landing.scrape.siteKey, u"0123456789abcdef0123456789abcdef"_s);
    // Three cards: the two linked images and the background-image div.
    QCOMPARE(landing.scrape.cards.size(), 3);
    for (int k = 1; k <= 3; ++k)
        QCOMPARE(landing.scrape.cards.at(k - 1).imageSource, image.arg(k));
    QCOMPARE(landing.scrape.cards.at(0).photoLink, photoLink.arg(1));
    // The &amp; in the second card's href is read as a plain &.
    QCOMPARE(landing.scrape.cards.at(1).photoLink, photoLink.arg(2) + u"?rb=1&ref=x"_s);
    QCOMPARE(landing.scrape.pageLinks,
             QStringList{u"/photos/studio/albums/"_s + album + u"/page2"_s});
    // The data under modelExport is read despite the script text around it, and all three photos
    // are found.
    QVERIFY(landing.data.readable);
    QCOMPARE(landing.data.photos.size(), 3);
    // The third photo's original keeps its escaped slashes unescaped and gains an https scheme.
    QCOMPARE(landing.data.photos.at(2).original,
             u"https://live.staticflickr.com/65535/52227300003_9f8e7d6c5b_o.jpg"_s);
}

void TestAlbumText::tagPastItsBoundIsNoTag()
{
    // Cut short, a tag could name an address it does not: such an image makes no card.
    const auto card = [](int k, qsizetype padding) -> QString {
        // padding fills the alt value with 'x' so that the image tag before src grows by that many
        // characters.
        return u"<img alt=\""_s + QString(padding, u'x') +
               u"\" src=\"//live.staticflickr.com/65535/%1_ab_z.jpg\"><a class=\"photo-link\" "
               "href=\"/photos/a/%1/in/album-9\"></a>\n"_s.arg(k);
    };
    // Card 1 is 100 characters short of TagLineBytes in padding alone, while card 2's padding
    // alone equals the bound, so its tag runs past it. Card 3 has no padding.
    const QString fits = card(1, CommandLines::TagLineBytes - 100);
    const AlbumPages::Page landing =
        landingOf(fits + card(2, CommandLines::TagLineBytes) + card(3, 0));
    // Only cards 1 and 3 remain; card 2 is dropped whole, and it does not pass its image on to a
    // later link.
    QCOMPARE(landing.scrape.cards.size(), 2);
    QCOMPARE(landing.scrape.cards.at(0).photoLink, u"/photos/a/1/in/album-9"_s);
    QCOMPARE(landing.scrape.cards.at(1).photoLink, u"/photos/a/3/in/album-9"_s);
}

void TestAlbumText::olderCards_data()
{
    // Each line is one div of the 2020 layout; image is the card's image, empty where no card
    // should come of it.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("image");
    const QString image = u"//live.staticflickr.com/65535/52227300001_1a2b3c4d5e_z.jpg"_s;
    QTest::newRow("2020") << u"div class=\"view photo-list-photo-view requiredToShowOnServer "
                             "awake\" style=\"transform: translate(0px, 0px); width: 320px; "
                             "height: 213px; background-image: url("_s +
                                 image + u")\">"_s
                          << image;
    // Here the style comes before the class, and spaces sit around the colon and inside url( ).
    QTest::newRow("style first, spaced")
        << u"div   style=\"background-image :  url( "_s + image +
               u" ); width: 1px\"   class=\"photo-list-photo-view\">"_s
        << image;
    // An address quoted with &quot; inside url() is read without the entities.
    QTest::newRow("quoted") << u"div class=\"photo-list-photo-view\" style=\"background-image: "
                               "url(&quot;"_s +
                                   image + u"&quot;)\">"_s
                            << image;
    // A photo-list-photo-view with no background image yet makes no card.
    QTest::newRow("no image yet")
        << u"div class=\"view photo-list-photo-view\" style=\"width: 320px\">"_s << QString();
    // photo-list-view is another class and does not stand for photo-list-photo-view, so no card is
    // made even with an image.
    QTest::newRow("another view")
        << u"div class=\"view photo-list-view\" style=\"background-image: "
           "url("_s +
               image + u")\">"_s
        << QString();
}

void TestAlbumText::olderCards()
{
    QFETCH(QString, line);
    QFETCH(QString, image);
    // A carriage return ends the line, as it ends each line of the pipeline's output.
    const AlbumScrape scrape = AlbumScrape::parse(line + u'\r');
    QCOMPARE(scrape.cards.size(), image.isEmpty() ? 0 : 1);
    if (!image.isEmpty()) {
        QCOMPARE(scrape.cards.at(0).imageSource, image);
        // A card from a background image has no photo link.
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
        return u"link rel=\"canonical\" href=\""_s + href + u"\" />\r"_s;
    };
    const auto openGraph = [](const QString &content) -> QString {
        return u"meta property=\"og:url\" content=\""_s + content + u"\" />\r"_s;
    };
    // The absolute canonical names 100 and is preferred over og:url's 200.
    QTest::newRow("absolute canonical")
        << canonical(u"https://www.flickr.com/photos/a/albums/100/"_s) +
               openGraph(u"https://www.flickr.com/photos/a/albums/200"_s)
        << landing << data << u"100"_s;
    QTest::newRow("site-relative canonical")
        << canonical(u"/photos/a/albums/100/"_s) << landing << data << u"100"_s;
    // The canonical still wins when it follows og:url, and the /photos/<NSID>/sets/<id> form also
    // names the album.
    QTest::newRow("canonical after og:url")
        << openGraph(u"https://www.flickr.com/photos/a/albums/200"_s) +
               canonical(u"/photos/12345678@N02/sets/100"_s)
        << landing << data << u"100"_s;
    // A canonical naming a page of the album, on the host without www, still gives the album's id.
    QTest::newRow("canonical of a page of the album")
        << canonical(u"https://flickr.com/photos/a/albums/100/page2"_s) << landing << data
        << u"100"_s;
    QTest::newRow("og:url") << openGraph(u"https://www.flickr.com/photos/a/albums/200"_s) << landing
                            << data << u"200"_s;
    // The canonical names no album, so the relative og:url gives 200.
    QTest::newRow("canonical of no album")
        << canonical(u"/photos/a/"_s) + openGraph(u"/photos/a/albums/200"_s) << landing << data
        << u"200"_s;
    // A canonical on another host is ignored; with no og:url, the id comes from the landing
    // address, 300.
    QTest::newRow("canonical on another site")
        << canonical(u"https://evil.example/photos/a/albums/100"_s) << landing << data << u"300"_s;
    QTest::newRow("id not all digits")
        << canonical(u"/photos/a/albums/100x"_s) << landing << data << u"300"_s;
    // With no head, the landing address still gives 300 when it goes on to name a photo and a
    // query.
    QTest::newRow("landing address with a photo")
        << QString() << landing + u"/with/52227300001?rb=1"_s << data << u"300"_s;
    // Neither the head nor the address names an album, so the data's set model gives 400.
    QTest::newRow("data") << QString() << u"https://www.flickr.com/photos/a/"_s << data << u"400"_s;
    // An id in the data that is not all digits gives no album id at all.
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
    // The page is put together in the order the real read would follow: scrape first, then the
    // address, then the data, which is parsed for the id the scrape found, possibly empty.
    AlbumPages::Page page;
    page.scrape = AlbumScrape::parse(head);
    page.address = address;
    page.data = AlbumData::parse(data, page.scrape.albumId);
    QTEST(page.albumId(), "albumId");
}

void TestAlbumText::pageData_data()
{
    // photoCount is -1 where the data gives no count. firstLarge and firstMedium are the first
    // photo's large and medium addresses, empty when there is none.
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
    // The owner reference "~1" resolves through legend entry 1 to the set model's owner, and
    // "photoPageList" reaches the two photos through "~0". The large address is taken from the "l"
    // size as given, even with another secret, and the medium from "c".
    QTest::newRow("wrapped, followed by the script")
        << wrapped << u"72177720300000001"_s << true << u"12345678@N02"_s << 54 << 2
        << host + u"1_cd_b.jpg"_s << host + u"1_ab_c.jpg"_s;
    // With no album id asked for, the first set model is read.
    QTest::newRow("the first set model when no album is named")
        << wrapped << QString() << true << u"12345678@N02"_s << 54 << 2 << host + u"1_cd_b.jpg"_s
        << host + u"1_ab_c.jpg"_s;
    // With an album id that no set model has, the data is not readable and gives no count and no
    // photos.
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
    // set-models is the bare reference "~0", which the legend points at album-header-models/0/set.
    // There is no "l" size, so the large address is built from id, secret and server; the medium
    // is taken from "z".
    QTest::newRow("plain, references as strings")
        << plain << u"72177720300000001"_s << true << u"12345678@N02"_s << 22 << 1
        << host + u"1_ab_b.jpg"_s << host + u"1_ab_z.jpg"_s;

    // Photo 5 has empty sizes, so its large address is made from server 7, id 5 and secret 0f.
    // Photo 6's secret "x;y" gives no photo, so only one is counted. The count "3" given as a
    // string is read as 3.
    QTest::newRow("sizes without addresses: large from id, secret, server")
        << QByteArray(
               R"({"main":{"set-models":[{"id":"9","photoCount":"3","owner":)"
               R"({"nsid":"12@N01"},"photoPageList":{"_data":[{"id":"5","secret":)"
               R"("0f","server":"7","sizes":{}},{"id":"6","secret":"x;y","server":"7"}]}}]}})")
        << u"9"_s << true << u"12@N01"_s << 3 << 1
        << u"https://live.staticflickr.com/7/5_0f_b.jpg"_s << QString();
    // Today's data counts videos apart; the album's items are both.
    QTest::newRow("videos counted apart")
        << QByteArray(R"({"main":{"set-models":[{"id":"9","photoCount":"3","videoCount":2,)"
                      R"("owner":{"nsid":"12@N01"}}]}})")
        << u"9"_s << true << u"12@N01"_s << 5 << 0 << QString() << QString();
    // An owner id that is not an NSID leaves the owner empty, and with no count the data is still
    // readable, with -1 for the count.
    QTest::newRow("owner not an NSID, no count")
        << QByteArray(R"({"main":{"set-models":[{"id":"9","owner":{"id":"tester"}}]}})") << u"9"_s
        << true << QString() << -1 << 0 << QString() << QString();

    // Anything else leaves the page to its cards.
    const QByteArray cyclic =
        R"({"legend":[["set-models","0","photoPageList"]],"main":{"set-models":)"
        R"([{"id":"9","photoPageList":{"data":"~0"}}]}})";
    QTest::newRow("reference to itself")
        << cyclic << u"9"_s << false << QString() << -1 << 0 << QString() << QString();
    // a refers to legend entry 1, which is b, and b's data refers back to entry 0, which is a.
    QTest::newRow("references to each other")
        << QByteArray(R"({"legend":[["a"],["b"]],"main":{"a":"~1","b":{"data":"~0"},)"
                      R"("set-models":"~0"}})")
        << u"9"_s << false << QString() << -1 << 0 << QString() << QString();
    // "~7" points past an empty legend.
    QTest::newRow("reference past the legend")
        << QByteArray(R"({"legend":[],"main":{"set-models":[{"id":"9","owner":"~7"}]}})") << u"9"_s
        << false << QString() << -1 << 0 << QString() << QString();
    // A legend step written as the JSON number 0 indexes an array like "0". Set 8's owner thus
    // resolves to set 9's owner; no count is given, so it is -1.
    QTest::newRow("legend path by numbers")
        << QByteArray(R"({"legend":[["set-models",0,"owner"]],"main":{"set-models":[)"
                      R"({"id":"9","owner":{"id":"1@N01"}},{"id":"8","owner":"~0"}]}})")
        << u"8"_s << true << u"1@N01"_s << -1 << 0 << QString() << QString();
    // 1e300 is used as an array index and must make the data unreadable instead of being converted
    // to some index.
    QTest::newRow("legend path by a number past any array")
        << QByteArray(R"({"legend":[["set-models",1e300]],"main":{"set-models":[)"
                      R"({"id":"8","owner":"~0"}]}})")
        << u"8"_s << false << QString() << -1 << 0 << QString() << QString();
    // Index "5" points past a one-element array.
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
    // Ten steps resolve to the set model and its count of 1; a thousand are refused as a whole.
    QTest::newRow("chain of 10 references")
        << chain(10) << u"9"_s << true << QString() << 1 << 0 << QString() << QString();
    QTest::newRow("chain of 1000 references")
        << chain(1000) << u"9"_s << false << QString() << -1 << 0 << QString() << QString();
    // Half of the wrapped data is no longer complete JSON.
    QTest::newRow("cut short") << wrapped.left(wrapped.size() / 2) << u"72177720300000001"_s
                               << false << QString() << -1 << 0 << QString() << QString();
    // Nesting 100000 arrays deep gives unreadable data instead of a failure of the test process.
    QTest::newRow("nested past any page") << QByteArray(100000, '[') << QString() << false
                                          << QString() << -1 << 0 << QString() << QString();
    QTest::newRow("not an object") << QByteArray("[1,2]") << QString() << false << QString() << -1
                                   << 0 << QString() << QString();
    QTest::newRow("none") << QByteArray() << QString() << false << QString() << -1 << 0 << QString()
                          << QString();

    // The bound counts what the data's pipeline printed: the data and its script's rest,
    // at most 6 MiB.
    constexpr qsizetype bound = 6 * 1024 * 1024;
    // Pads the title with 'x' so the whole document is exactly size bytes; size must be at least
    // the head and tail together.
    const auto padded = [&](qsizetype size) -> QByteArray {
        const QByteArray head = R"({"main":{"set-models":[{"id":"9","photoCount":1,"title":")";
        const QByteArray tail = "\"}]}}";
        return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
    };
    QTest::newRow("as large as the bound")
        << padded(bound) << u"9"_s << true << QString() << 1 << 0 << QString() << QString();
    // One byte past the bound, otherwise the same data is not read.
    QTest::newRow("larger than the bound")
        << padded(bound + 1) << u"9"_s << false << QString() << -1 << 0 << QString() << QString();
}

void TestAlbumText::pageData()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, albumId);
    // value(0) gives a default item when there are no photos, so empty rows compare against
    // QString().
    const AlbumData data = AlbumData::parse(text, albumId);
    QTEST(data.readable, "readable");
    QTEST(data.ownerNsid, "owner");
    // The sizes are cast to int because the columns are int.
    QTEST(int(data.photoCount), "photoCount");
    QTEST(int(data.photos.size()), "photos");
    QTEST(data.photos.value(0).large, "firstLarge");
    QTEST(data.photos.value(0).medium, "firstMedium");
}

void TestAlbumText::pageNumber_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("number");
    // The number comes from a last path segment pageN, with or without a trailing slash.
    QTest::newRow("page") << u"/photos/a/albums/1/page3"_s << 3;
    QTest::newRow("trailing slash") << u"/photos/a/albums/1/page3/"_s << 3;
    QTest::newRow("album itself") << u"/photos/a/albums/1"_s << 0;
    // A page segment anywhere but last is no page number.
    QTest::newRow("page in the middle") << u"/photos/a/page3/albums/1"_s << 0;
    // A number too large for an int gives 0 instead of an overflowed value.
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
    // code is 0 for a good reply and for anything that is not the service's own failure reply.
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("photos");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("firstLarge");
    QTest::addColumn<QString>("firstMedium");

    // Every number here is a string, and the slashes are escaped. The first photo's large address
    // comes from url_l, its medium from url_z rather than url_m, and pages "3" is read as 3.
    const QByteArray reply =
        R"({"photoset":{"id":"72177720300000001","owner":"12345678@N02","photo":[)"
        R"({"id":"1","url_l":"https:\/\/live.staticflickr.com\/65535\/1_a_b.jpg","width_l":"1024",)"
        R"("url_z":"https:\/\/live.staticflickr.com\/65535\/1_a_z.jpg","url_m":"https:\/\/x\/1_a_m.jpg"},)"
        R"({"id":"2","url_m":"https:\/\/live.staticflickr.com\/65535\/2_a_m.jpg"}],)"
        R"("page":"1","per_page":500,"perpage":500,"pages":"3","total":"1002"},"stat":"ok"})";
    QTest::newRow("numbers as strings, escaped slashes")
        << reply << true << 0 << 2 << 3 << u"https://live.staticflickr.com/65535/1_a_b.jpg"_s
        << u"https://live.staticflickr.com/65535/1_a_z.jpg"_s;
    // The same reply inside a callback wrapper is read as if bare.
    QTest::newRow("wrapped for a callback")
        << QByteArray("jsonFlickrApi(" + reply + ")\n") << true << 0 << 2 << 3
        << u"https://live.staticflickr.com/65535/1_a_b.jpg"_s
        << u"https://live.staticflickr.com/65535/1_a_z.jpg"_s;
    // A semicolon and CR LF after the wrapper are accepted.
    QTest::newRow("wrapped as a statement")
        << QByteArray("jsonFlickrApi(" + reply + ") ;\r\n") << true << 0 << 2 << 3
        << u"https://live.staticflickr.com/65535/1_a_b.jpg"_s
        << u"https://live.staticflickr.com/65535/1_a_z.jpg"_s;
    // A UTF-8 byte-order mark before the wrapper is skipped.
    QTest::newRow("byte-order mark before the callback")
        << QByteArray("\xEF\xBB\xBFjsonFlickrApi(" + reply + ");") << true << 0 << 2 << 3
        << u"https://live.staticflickr.com/65535/1_a_b.jpg"_s
        << u"https://live.staticflickr.com/65535/1_a_z.jpg"_s;
    // Replies of the 2010s name the image hosts over plain http; they answer https too.
    QTest::newRow("image hosts over http")
        << QByteArray(R"({"photoset":{"photo":[{"id":"1","farm":9,)"
                      R"("url_l":"http:\/\/farm9.staticflickr.com\/8001\/1_a_b.jpg",)"
                      R"("url_z":"HTTP:\/\/farm9.staticflickr.com\/8001\/1_a_z.jpg"}],)"
                      R"("page":1,"pages":1,"total":"1"},"stat":"ok"})")
        << true << 0 << 1 << 1 << u"https://farm9.staticflickr.com/8001/1_a_b.jpg"_s
        << u"https://farm9.staticflickr.com/8001/1_a_z.jpg"_s;
    // Another host, or the image host on a port of its own, keeps plain http unchanged.
    QTest::newRow("other hosts over http stay as given")
        << QByteArray(R"({"photoset":{"photo":[{"id":"1",)"
                      R"("url_l":"http:\/\/evil.example\/1_a_b.jpg",)"
                      R"("url_z":"http:\/\/live.staticflickr.com:8080\/1_a_z.jpg"}],)"
                      R"("page":1,"pages":1,"total":"1"},"stat":"ok"})")
        << true << 0 << 1 << 1 << u"http://evil.example/1_a_b.jpg"_s
        << u"http://live.staticflickr.com:8080/1_a_z.jpg"_s;
    // A failure reply sets ok to false and keeps the service's code.
    QTest::newRow("not found") << QByteArray(
                                      R"({"stat":"fail","code":1,"message":"Photoset not found"})")
                               << false << 1 << 0 << 0 << QString() << QString();
    // A code given as the string "100" is read as 100.
    QTest::newRow("key expired, code as a string")
        << QByteArray(R"({"stat":"fail","code":"100","message":"Invalid API Key"})") << false << 100
        << 0 << 0 << QString() << QString();
    // An HTML page in place of JSON gives no reply and a code of 0.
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
    // Each address is tested against all three checks: an https address of the service, an http
    // one, and an https image address.
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("https");
    QTest::addColumn<bool>("http");
    QTest::addColumn<bool>("image");
    QTest::newRow("album page") << u"https://www.flickr.com/photos/a/albums/1"_s << true << false
                                << false;
    // Scheme and host are compared without regard to case.
    QTest::newRow("upper-case host")
        << u"HTTPS://WWW.Flickr.com/photos/a/albums/1"_s << true << false << false;
    QTest::newRow("typed http") << u"http://www.flickr.com/photos/a/albums/1"_s << false << true
                                << false;
    QTest::newRow("no www") << u"https://flickr.com/photos/a/albums/1"_s << true << false << false;
    QTest::newRow("short link") << u"https://flic.kr/s/aHsk"_s << true << false << false;
    QTest::newRow("api") << u"https://api.flickr.com/services/rest/?a=b"_s << true << false
                         << false;
    // An image host address is both a service https address and an image one.
    QTest::newRow("image") << u"https://live.staticflickr.com/65535/1_a_b.jpg"_s << true << false
                           << true;
    // An explicit :443 is accepted, but the other port in the next rows is not.
    QTest::newRow("port 443") << u"https://live.staticflickr.com:443/1_a_b.jpg"_s << true << false
                              << true;
    // An image over http passes only the http check, never the image check.
    QTest::newRow("image over http")
        << u"http://live.staticflickr.com/65535/1_a_b.jpg"_s << false << true << false;
    QTest::newRow("other port") << u"https://live.staticflickr.com:8443/1.jpg"_s << false << false
                                << false;
    // An address with a user part fails every check, whichever side of the @ the image host is on.
    QTest::newRow("user part") << u"https://live.staticflickr.com@evil.example/1.jpg"_s << false
                               << false << false;
    QTest::newRow("user part before")
        << u"https://me@live.staticflickr.com/1.jpg"_s << false << false << false;
    // The host has to match as a whole; a longer host that merely starts with it is refused.
    QTest::newRow("look-alike host")
        << u"https://live.staticflickr.com.evil.example/1.jpg"_s << false << false << false;
    QTest::newRow("other host") << u"https://evil.example/1.jpg"_s << false << false << false;
    // Only the image hosts named one level below the image domain pass.
    QTest::newRow("deeper image host")
        << u"https://a.b.staticflickr.com/1.jpg"_s << false << false << false;
    QTest::newRow("file") << u"file:///etc/passwd"_s << false << false << false;
    // A space in the path makes the address fail all three checks.
    QTest::newRow("space") << u"https://live.staticflickr.com/1 2.jpg"_s << false << false << false;
    // A scheme-relative address has no scheme, so it passes none.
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
    // card is the image address of a card; large is the same name with the _b size, or empty when
    // the name is not in photo form.
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("large");
    const QString host = u"https://live.staticflickr.com/65535/"_s;
    QTest::newRow("z") << host + u"5_1a2b_z.jpg"_s << host + u"5_1a2b_b.jpg"_s;
    // A multi-letter size such as 3k is replaced as a whole: 5_1a2b_3k.jpg becomes 5_1a2b_b.jpg.
    QTest::newRow("3k") << host + u"5_1a2b_3k.jpg"_s << host + u"5_1a2b_b.jpg"_s;
    // A name without any size part gains _b before the extension.
    QTest::newRow("no suffix") << host + u"5_1a2b.jpg"_s << host + u"5_1a2b_b.jpg"_s;
    QTest::newRow("already large") << host + u"5_1a2b_b.jpg"_s << host + u"5_1a2b_b.jpg"_s;
    QTest::newRow("not a photo name") << host + u"logo.png"_s << QString();
}

void TestAlbumText::largeVariant()
{
    QFETCH(QString, card);
    QTEST(ServiceAddress::largeVariantOf(card), "large");
}

void TestAlbumText::originalListed_data()
{
    QTest::addColumn<bool>("api");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("original");
    // The original is expected as a PNG, so its format is kept as the data gives it.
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
    // The page data's "o" size is scheme-relative with escaped slashes and is read as the same
    // https address as the API's url_o.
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

void TestAlbumText::largerSizesListed_data()
{
    QTest::addColumn<bool>("api");
    QTest::addColumn<QByteArray>("text");
    // "key=address" for each size above 1024 pixels listed, sorted.
    QTest::addColumn<QStringList>("larger");
    // host is the prefix shared by every expected address.
    const QString host = u"https://live.staticflickr.com/65535/"_s;
    // url_x also sits in the reply, but only 6k and h are expected in the listed larger sizes.
    QTest::newRow("API's url_6k and url_h")
        << true
        << QByteArray(R"({"photoset":{"photo":[{"id":"1",)"
                      R"("url_l":"https:\/\/live.staticflickr.com\/65535\/1_a_b.jpg",)"
                      R"("url_6k":"https:\/\/live.staticflickr.com\/65535\/1_c1_6k.jpg",)"
                      R"("width_6k":"6144",)"
                      R"("url_h":"https:\/\/live.staticflickr.com\/65535\/1_d2_h.jpg",)"
                      R"("url_x":"https:\/\/live.staticflickr.com\/65535\/1_e3_x.jpg"}],)"
                      R"("page":1,"pages":1,"total":"1"},"stat":"ok"})")
        << QStringList{u"6k="_s + host + u"1_c1_6k.jpg"_s, u"h="_s + host + u"1_d2_h.jpg"_s};
    QTest::newRow("page data's sizes k and 3k")
        << false
        << QByteArray(R"({"main":{"set-models":[{"id":"9","photoPageList":{"_data":[{"id":"1",)"
                      R"("sizes":{"l":{"url":"\/\/live.staticflickr.com\/65535\/1_a_b.jpg"},)"
                      R"("3k":{"url":"\/\/live.staticflickr.com\/65535\/1_f4_3k.jpg"},)"
                      R"("k":{"url":"\/\/live.staticflickr.com\/65535\/1_a5_k.jpg"}}}]}}]}})")
        << QStringList{u"3k="_s + host + u"1_f4_3k.jpg"_s, u"k="_s + host + u"1_a5_k.jpg"_s};
    // A photo with only url_l lists no larger size.
    QTest::newRow("capped at 1024")
        << true
        << QByteArray(R"({"photoset":{"photo":[{"id":"1","url_l":"https:\/\/x\/1_a_b.jpg"}],)"
                      R"("page":1,"pages":1},"stat":"ok"})")
        << QStringList();
}

void TestAlbumText::largerSizesListed()
{
    QFETCH(bool, api);
    QFETCH(QByteArray, text);
    const QList<AlbumItem> items =
        api ? ApiReply::parse(text).photos : AlbumData::parse(text, u"9"_s).photos;
    QCOMPARE(items.size(), 1);
    QStringList larger;
    // larger maps each size name to its address; the pairs are sorted because the order of the map
    // is not what this test checks.
    for (auto size = items.at(0).larger.cbegin(); size != items.at(0).larger.cend(); ++size)
        larger.append(size.key() + u'=' + size.value());
    larger.sort();
    QTEST(larger, "larger");
}

void TestAlbumText::pageDataTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("read");
    QTest::newRow("plain") << u"Kitchen, north wall"_s << u"Kitchen, north wall"_s;
    // A percent-encoded title is decoded as UTF-8, which gives the accented letters.
    QTest::newRow("percent-encoded")
        << u"Kitchen%2C%20north%20wall%20%C3%A9t%C3%A9"_s << u"Kitchen, north wall été"_s;
    // A lone percent sign is kept.
    QTest::newRow("a percent sign in words") << u"100% sure"_s << u"100% sure"_s;
    // %AB looks like an escape, yet the title is kept as written.
    QTest::newRow("a percent sign before hex digits") << u"5%ABV"_s << u"5%ABV"_s;
    // A control character is dropped and a tab becomes a space.
    QTest::newRow("control characters") << u"Line\u0007one\ttwo"_s << u"Lineone two"_s;
}

void TestAlbumText::pageDataTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, read);
    // The same title is given to the album and to its one photo, along with a licence field, so
    // all three titles and the licence can be checked from one parse.
    const QByteArray text =
        R"({"main":{"set-models":[{"id":"9","title":")" + title.toUtf8() +
        R"(","photoPageList":{"_data":[{"id":"1","title":")" + title.toUtf8() +
        R"(","license":"4","sizes":{"l":{"url":"\/\/live.staticflickr.com\/65535\/1_a_b.jpg"}}}]}}]}})";
    const AlbumData data = AlbumData::parse(text, u"9"_s);
    const ItemFacts facts = data.photos.value(0).facts;
    QCOMPARE(facts.title, read);
    // The album's record names the album and the photo by the same titles.
    QCOMPARE(data.photos.value(0).title, read);
    QCOMPARE(data.title, read);
    // value_or gives an empty Licence when none was read, so the name comparison fails instead of
    // crashing.
    QCOMPARE(facts.licence.value_or(Licence{}).name, u"CC BY 2.0"_s);
    // The page's data says nothing else about the photo.
    QVERIFY(facts.description.isEmpty() && facts.taken.isEmpty() && facts.page.isEmpty());
}

void TestAlbumText::titleGivenAsNumber_data()
{
    QTest::addColumn<bool>("api");
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<QString>("title");
    // A title given as a JSON number is kept as the text written in the JSON, both in an API reply
    // and in page data.
    QTest::newRow("API, a year") << true << QByteArray("2019") << u"2019"_s;
    QTest::newRow("API, a fraction") << true << QByteArray("3.5") << u"3.5"_s;
    QTest::newRow("API, a tenth") << true << QByteArray("0.1") << u"0.1"_s;
    QTest::newRow("page data, a year") << false << QByteArray("2019") << u"2019"_s;
    QTest::newRow("page data, a fraction") << false << QByteArray("3.5") << u"3.5"_s;
}

void TestAlbumText::titleGivenAsNumber()
{
    QFETCH(bool, api);
    QFETCH(QByteArray, number);
    QFETCH(QString, title);
    // The number goes in unquoted, as the title of both the set and its one photo.
    const QByteArray text =
        api ? QByteArray(R"({"photoset":{"title":)" + number + R"(,"photo":[{"id":"1","title":)" +
                         number +
                         R"(,"url_l":"https:\/\/live.staticflickr.com\/65535\/1_a_b.jpg"}],)"
                         R"("page":1,"pages":1},"stat":"ok"})")
            : QByteArray(
                  R"({"main":{"set-models":[{"id":"9","title":)" + number +
                  R"(,"photoPageList":{"_data":[{"id":"1","title":)" + number +
                  R"(,"sizes":{"l":{"url":"\/\/live.staticflickr.com\/65535\/1_a_b.jpg"}}}]}}]}})");
    if (api) {
        const ApiReply reply = ApiReply::parse(text);
        QCOMPARE(reply.title, title);
        QCOMPARE(reply.photos.value(0).title, title);
        QCOMPARE(reply.photos.value(0).facts.title, title);
    } else {
        const AlbumData data = AlbumData::parse(text, u"9"_s);
        QCOMPARE(data.title, title);
        QCOMPARE(data.photos.value(0).title, title);
    }
}

void TestAlbumText::itemPage_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("page");
    // A photo's page goes under its owner's alias when it has one.
    QTest::newRow("under the owner's alias")
        << QByteArray(R"({"id":"52","pathalias":"harbourphotos"})")
        << u"https://www.flickr.com/photos/harbourphotos/52/"_s;
    // A null alias falls back to the set owner's NSID, and an id given as a JSON number is
    // accepted.
    QTest::newRow("no alias: the album owner's NSID")
        << QByteArray(R"({"id":52,"pathalias":null})")
        << u"https://www.flickr.com/photos/12345678@N02/52/"_s;
    // An alias that is not a single path part falls back to the NSID too.
    QTest::newRow("an alias that is no path part")
        << QByteArray(R"({"id":"52","pathalias":"..\/..\/x"})")
        << u"https://www.flickr.com/photos/12345678@N02/52/"_s;
    // An id that is not a number gives no page at all.
    QTest::newRow("an id that is no number")
        << QByteArray(R"({"id":"52\/..","pathalias":"a"})") << QString();
}

void TestAlbumText::itemPage()
{
    QFETCH(QByteArray, entry);
    // The set owner in the reply supplies the NSID for the rows whose alias cannot be used.
    const QByteArray reply = R"({"photoset":{"owner":"12345678@N02","photo":[)" + entry +
                             R"(],"page":1,"pages":1},"stat":"ok"})";
    QTEST(ApiReply::parse(reply).photos.value(0).facts.page, "page");
}

void TestAlbumText::originalFileName_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    const QString host = u"https://live.staticflickr.com/65535/"_s;
    // Each of the four formats accepted gives the bare file name of an _o address on the image
    // host.
    for (const QString &format : {u"jpg"_s, u"png"_s, u"gif"_s, u"webp"_s})
        QTest::addRow("%s", qPrintable(format))
            << host + u"52_0a9f_o."_s + format << u"52_0a9f_o."_s + format;
    // A .tiff original gives no name.
    QTest::newRow("another format") << host + u"52_0a9f_o.tiff"_s << QString();
    QTest::newRow("a large image") << host + u"52_0a9f_b.jpg"_s << QString();
    // Any query on the address, or a name not of the form id_secret_o, gives no name.
    QTest::newRow("a query") << host + u"52_0a9f_o.png?s=1"_s << QString();
    QTest::newRow("a name of another form") << host + u"..%2f_o.png"_s << QString();
    QTest::newRow("not an image host") << u"https://evil.example/52_0a9f_o.png"_s << QString();
    // Only https addresses on the image host count; plain http gives no name.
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
