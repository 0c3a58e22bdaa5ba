// SPDX-License-Identifier: MIT
#include "client/fakesite.h"
#include "client/runexpectations.h"
#include "fixtures/pagefixtures.h"
#include "fixtures/recordingview.h"
#include "fixtures/sitetestcase.h"
#include "run/setdownloader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using PageFixtures::apiAddress;
using PageFixtures::apiReply;
using RunExpectations::AddressError;
using RunExpectations::readFile;

// Albums as the service shows them today, from every address form a user pastes to the
// photos on the Desktop. Each case on a fake site of its own: they share album ids.
class TestTodaysAlbum final : public SiteTestCase
{
    Q_OBJECT

public:
    TestTodaysAlbum() : SiteTestCase(SiteLife::PerFunction) {}

private slots:
    void addressForms_data();
    void addressForms();
    void listings_data();
    void listings();
    void pageForms_data();
    void pageForms();
    void unreadableDataLeavesTheCards_data();
    void unreadableDataLeavesTheCards();
    void pageWrittenOtherwiseIsStillRead();
    void onlyTheAlbumsOwnPagesAreWalked();
    void unavailableServiceIsAskedAgain();
    void emptyPageInTheMiddleOfTheListing();
    void expiredKeyIsRenewedOnce();
    void usersOwnKeyIsUsedAndNeverShown();
    void albumThatLeadsNowhere_data();
    void albumThatLeadsNowhere();
    void imagesThatDoNotArrive_data();
    void imagesThatDoNotArrive();
    void repliedAddressesOutsideTheServiceAreSkipped();
    void replyOfTheTwentyTensIsRead();
    void progressAndCancelByBatch();
    void wholeAlbumThroughOneCurl_data();
    void wholeAlbumThroughOneCurl();
    void fallbacksKeepTheOrderOfProgress();
    void cancelEndsARetryWait();

private:
    RunOutcome run(RecordingView &view);
    QStringList hostsContacted() const;
};

// Builds a fresh SetDownloader over the view on each call, so nothing of the engine carries from
// one run to the next, and hands back what getTheSet() returns; tests read its ending and, where
// they need them, its savedLarge and savedMedium counts.
RunOutcome TestTodaysAlbum::run(RecordingView &view)
{
    SetDownloader engine(view);
    return engine.getTheSet();
}

// Lists the hosts the run opened tunnels to, in the order the fake site recorded them, with each
// host keeping its port, so callers can check both where the run went and how often.
QStringList TestTodaysAlbum::hostsContacted() const
{
    QStringList hosts;
    for (const QString &request : site().requests()) {
        // "CONNECT " is eight characters, so mid(8) keeps the host and port. For example, "CONNECT
        // live.staticflickr.com:443" gives "live.staticflickr.com:443", which is the form that
        // repliedAddressesOutsideTheServiceAreSkipped and wholeAlbumThroughOneCurl compare
        // against. Requests of any other kind are left out.
        if (request.startsWith(u"CONNECT "_s))
            hosts.append(request.mid(8));
    }
    return hosts;
}

// Every row names the same album of seven photos, reached from a different pasted text. The only
// thing that changes between rows is the address text the run must recognise, and the form of it
// the completion sentence must name.
void TestTodaysAlbum::addressForms_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("albumId");
    QTest::addColumn<int>("photos");
    // The address as the run uses it and names it: what was pasted round it is no part.
    QTest::addColumn<QString>("used");
    // The second argument matches the seven photos every row expects. The canonical address is the
    // base that most rows wrap or alter.
    const QString album = FakeSite::albumId(0, 7);
    const QString canonical = FakeSite::albumAddress(album);
    // The third argument defaults to a null QString. A row that gives no third argument therefore
    // expects the address to be named exactly as pasted. A row that gives one expects the cleaned
    // form.
    const auto row = [&](const char *name, const QString &address,
                         const QString &used = QString()) {
        // For example, "pasted with spaces" passes canonical as used, so the sentence and README
        // must name canonical without the two leading spaces or the trailing newline.
        QTest::newRow(name) << address << album << 7 << (used.isNull() ? address : used);
    };
    row("canonical", canonical);
    row("trailing slash", canonical + u'/');
    row("old word sets", u"https://www.flickr.com/photos/tester/sets/"_s + album);
    row("owner by nsid", u"https://www.flickr.com/photos/12345678@N02/albums/"_s + album);
    row("without www", u"https://flickr.com/photos/tester/albums/"_s + album);
    row("typed http", u"http://www.flickr.com/photos/tester/albums/"_s + album);
    row("page", canonical + u"/page1"_s);
    row("with a photo", canonical + u"/with/"_s + FakeSite::albumPhotoId(album, 3));
    row("query", canonical + u"?rb=1"_s);
    row("fragment", canonical + u"#top"_s);
    row("pasted with spaces", u"  "_s + canonical + u"\n"_s, canonical);
    row("tabs and a Windows line end", u"\t"_s + canonical + u"\t\r\n"_s, canonical);
    row("zero-width space copied along", u"\u200b"_s + canonical + u"\u200b"_s, canonical);
    row("in angle brackets, as mail quotes it", u"<"_s + canonical + u">"_s, canonical);
    // The address is cut after its thirtieth character, and a line end and a space are put in the
    // gap, so the run has to join the two halves again inside the brackets.
    row("in angle brackets, broken over two lines",
        u"<"_s + canonical.left(30) + u"\r\n "_s + canonical.mid(30) + u">"_s, canonical);
    row("in double quotes", u"\""_s + canonical + u"\""_s, canonical);
    row("in single quotes", u"'"_s + canonical + u"'"_s, canonical);
    row("in typographic quotes", u"\u201c"_s + canonical + u"\u201d"_s, canonical);
    row("end of a sentence", canonical + u"."_s, canonical);
    row("followed by a comma", canonical + u","_s, canonical);
    row("in brackets at a sentence's end", u"("_s + canonical + u")."_s, canonical);
    // Only the closing bracket belongs to the sentence. The slash stays in the named address, so
    // this row expects canonical plus '/', not canonical.
    row("closing bracket of the sentence", canonical + u"/)"_s, canonical + u'/');
    row("quoted in angle brackets, then a full stop", u"\"<"_s + canonical + u">\"."_s, canonical);
    row("in a line of a mail", u"Our album is at <"_s + canonical + u">, enjoy!"_s, canonical);
    // A host named in a sentence is no page.
    row("after the service's name", u"flickr.com: "_s + canonical, canonical);
    row("with the line after it", canonical + u"\nSent from my phone"_s, canonical);
    // The address is repeated with nothing between the copies, yet the run must name it once.
    row("pasted twice", canonical + canonical, canonical);
    row("pasted twice, on two lines", canonical + u"\n"_s + canonical + u"\n"_s, canonical);
    // Clicked into the field, which starts with the site's root, and pasted after it.
    row("pasted after the field's own start", u"http://www.flickr.com/"_s + canonical, canonical);
    row("pasted after the root, without a scheme",
        u"http://www.flickr.com/flickr.com/photos/tester/albums/"_s + album,
        u"flickr.com/photos/tester/albums/"_s + album);
    // No third argument is given, so the upper-case scheme and host are expected back in the
    // sentence exactly as typed.
    row("upper-case scheme and host", u"HTTPS://WWW.FLICKR.COM/photos/tester/albums/"_s + album);
    row("no scheme", u"www.flickr.com/photos/tester/albums/"_s + album);
    row("no scheme, no www", u"flickr.com/photos/tester/albums/"_s + album);
    row("short link", u"https://flic.kr/s/"_s + album);
    row("short link without a scheme", u"flic.kr/s/"_s + album);
    // A guest pass leads to an album of its own, of thirty photos, so this row is written out in
    // full instead of through row(), which fixes the album and the count of seven.
    QTest::newRow("guest pass") << u"https://www.flickr.com/gp/12345678@N02/Xy12Ab"_s
                                << FakeSite::guestPassAlbum() << 30
                                << u"https://www.flickr.com/gp/12345678@N02/Xy12Ab"_s;
}

void TestTodaysAlbum::addressForms()
{
    QFETCH(QString, address);
    QFETCH(QString, albumId);
    QFETCH(int, photos);
    QFETCH(QString, used);
    RecordingView view;
    view.addressText = address;
    // Every address form must end in Finished. A form the run did not recognise would fail here,
    // before any message is compared.
    QCOMPARE(run(view).ending, RunOutcome::Ending::Finished);

    // Exactly one message is expected, the completion sentence, which names the photo count and
    // the used form of the address.
    QCOMPARE(view.messages,
             QStringList{RunExpectations::completionSentence(albumId, photos, used)});
    // Every photo lands among the large images, and none falls back to medium.
    QCOMPARE(files(albumId, u"large"_s).size(), photos);
    QCOMPARE(files(albumId, u"medium"_s), QStringList());
    // The bytes saved for the first photo must be the bytes the fake site serves for its "b" image
    // address, not just a file of the right name.
    QCOMPARE(readFile(sandbox().desktop() + u'/' + albumId + u"/large/"_s +
                      FakeSite::albumFileName(albumId, 1, u"b"_s)),
             FakeSite::imageBytes(FakeSite::albumImageAddress(albumId, 1, u"b"_s)));
    // README.TXT holds the same sentence as the view, followed by a newline and encoded as UTF-8.
    QCOMPARE(readFile(sandbox().desktop() + u'/' + albumId + u"/README.TXT"_s),
             (RunExpectations::completionSentence(albumId, photos, used) + u'\n').toUtf8());
    // The page the 2008 route found no set on is read by today's route, not asked again.
    QStringList pages;
    // API calls and image fetches are dropped, leaving only the service's pages, which are what
    // the duplicate check below is about.
    for (const QString &request : site().pageRequests()) {
        if (!request.contains(u"api.flickr.com"_s) && !request.contains(u"staticflickr.com"_s))
            pages.append(request);
    }
    QVERIFY2(!pages.isEmpty(), "no page was asked for");
    // removeDuplicates() returns how many entries it removed, so zero means no page was fetched
    // twice. It runs on a copy so that pages keeps every request for the failure message.
    QVERIFY2(QStringList(pages).removeDuplicates() == 0, qPrintable(pages.join(u'\n')));
}

// The note column is appended to the completion sentence and stays empty when every photo could be
// listed.
void TestTodaysAlbum::listings_data()
{
    QTest::addColumn<QString>("albumId");
    QTest::addColumn<int>("photos");
    QTest::addColumn<QString>("note");
    // Two hundred and thirty photos cannot come from a single page's HTML, so this row depends on
    // the rest of the listing being walked.
    QTest::newRow("over several API pages' worth of HTML")
        << FakeSite::albumId(0, 230) << 230 << QString();
    QTest::newRow("page lists part, the API all") << FakeSite::albumId(1, 54) << 54 << QString();
    // Its data lists one photo more than its cards show.
    QTest::newRow("API refuses, page lists part")
        << FakeSite::albumId(4, 54) << 25
        << u"  Only 25 of the album's 54 photos could be listed without signing in."_s;
    // An album with no photos must still finish, with a sentence naming zero and no image
    // requests.
    QTest::newRow("empty album") << FakeSite::albumId(0, 0) << 0 << QString();
}

void TestTodaysAlbum::listings()
{
    QFETCH(QString, albumId);
    QFETCH(int, photos);
    QFETCH(QString, note);
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    QCOMPARE(run(view).ending, RunOutcome::Ending::Finished);
    // The expected message is the sentence followed by the row's note, so for the refused row it
    // ends with the "Only 25 of the album's 54 photos" note.
    const QString message =
        RunExpectations::completionSentence(albumId, photos, view.addressText) + note;
    QCOMPARE(view.messages, QStringList{message});
    QCOMPARE(files(albumId, u"large"_s).size(), photos);
    QCOMPARE(readFile(sandbox().desktop() + u'/' + albumId + u"/README.TXT"_s),
             (message + u'\n').toUtf8());
    // Every image asked for once; the album asked of the API, whatever it answered.
    QStringList images;
    bool albumAskedOfApi = false;
    // Image requests are recognised by the staticflickr.com host. The API call for this album is
    // recognised by its prefix and by "photoset_id=<id>&", where the '&' stops a longer id that
    // starts with this one from counting.
    for (const QString &request : site().pageRequests()) {
        if (request.contains(u"staticflickr.com"_s))
            images.append(request);
        if (request.startsWith(u"GET https://api.flickr.com/"_s) &&
            request.contains(u"photoset_id="_s + albumId + u'&'))
            albumAskedOfApi = true;
    }
    // Together with the next line, this means each listed photo was fetched exactly once; with 230
    // photos that is 230 distinct image requests.
    QCOMPARE(images.size(), photos);
    QCOMPARE(images.removeDuplicates(), 0);
    // Even in the row where the API refuses, the album must have been asked of it before the run
    // fell back to the page.
    QVERIFY(albumAskedOfApi);
}

void TestTodaysAlbum::pageForms_data()
{
    // Album pages as the service wrote them around 2020, around 2024 and now, and as
    // they were once described (the data's script opened in double quotes), each with
    // the API answering, refusing the album, and refusing the page's key every time.
    QTest::addColumn<QString>("albumId");
    QTest::addColumn<int>("photos");
    QTest::addColumn<QString>("note");
    // apiCalls is the expected number of getPhotos requests: one when the first key works, two
    // when the page must be fetched again for a fresh key.
    QTest::addColumn<int>("apiCalls");
    // Each pair gives a row-name prefix and the page form FakeSite should write, and the loop
    // below makes three rows for each form.
    const std::pair<const char *, FakeSite::PageForm> forms[] = {
        {"around 2020", FakeSite::PageForm::Around2020},
        {"around 2024", FakeSite::PageForm::Around2024},
        {"now", FakeSite::PageForm::Now},
        {"as once described", FakeSite::PageForm::AsOnceDescribed}};
    for (const auto &[name, form] : forms) {
        // addRow formats the name, so the rows read "around 2020, API lists", "now, key always
        // expired" and so on.
        QTest::addRow("%s, API lists", name)
            << FakeSite::albumId(0, 22, form) << 22 << QString() << 1;
        // The page's data holds 25 photos, its cards 24.
        QTest::addRow("%s, API refuses the album", name)
            << FakeSite::albumId(4, 54, form) << 25
            << u"  Only 25 of the album's 54 photos could be listed without signing in."_s << 1;
        // The page is fetched again for a fresh key, once; then both pages' data.
        QTest::addRow("%s, key always expired", name)
            << FakeSite::albumId(5, 103, form) << 103 << QString() << 2;
    }
}

void TestTodaysAlbum::pageForms()
{
    QFETCH(QString, albumId);
    QFETCH(int, photos);
    QFETCH(QString, note);
    QFETCH(int, apiCalls);
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    QCOMPARE(run(view).ending, RunOutcome::Ending::Finished);

    const QString message =
        RunExpectations::completionSentence(albumId, photos, view.addressText) + note;
    QCOMPARE(view.messages, QStringList{message});
    QCOMPARE(readFile(sandbox().desktop() + u'/' + albumId + u"/README.TXT"_s),
             (message + u'\n').toUtf8());
    // The expected names are built for photos 1 to photos in the "b" size. They are then sorted,
    // because the comparison with files() depends on order.
    QStringList large;
    for (int k = 1; k <= photos; ++k)
        large.append(FakeSite::albumFileName(albumId, k, u"b"_s));
    large.sort();
    QCOMPARE(files(albumId, u"large"_s), large);
    QCOMPARE(files(albumId, u"medium"_s), QStringList());
    // The last saved file must hold the bytes served at the live.staticflickr.com/65535/ address
    // of that same name, so the file name alone fixes where the image came from.
    QCOMPARE(readFile(sandbox().desktop() + u'/' + albumId + u"/large/"_s + large.last()),
             FakeSite::imageBytes(u"https://live.staticflickr.com/65535/"_s + large.last()));

    const QStringList requests = site().pageRequests();
    int calls = 0;
    QStringList furtherPages;
    // API calls are counted by the method name. The album's numbered pages are recognised by
    // "/albums/<id>/page", which the first page's address does not contain.
    for (const QString &request : requests) {
        if (request.contains(u"method=flickr.photosets.getPhotos"_s))
            ++calls;
        else if (request.contains(u"/albums/"_s + albumId + u"/page"_s))
            furtherPages.append(request);
    }
    QCOMPARE(calls, apiCalls);
    // The run may walk further pages of the album, but none of them twice.
    QCOMPARE(furtherPages.removeDuplicates(), 0);
}

// Each row is the text that follows "modelExport: " in an album page built by
// unreadableDataLeavesTheCards. No row may stop the run, which must then take the three photos
// from the page's cards.
void TestTodaysAlbum::unreadableDataLeavesTheCards_data()
{
    QTest::addColumn<QByteArray>("data");
    // The set model would list one photo the cards do not show.
    const QByteArray entry = R"({"id":"9","secret":"ab","server":"65535","sizes":{"z":{"url":)"
                             R"("\/\/live.staticflickr.com\/65535\/9_ab_z.jpg"}}})";
    // The single entry describes photo "9". It is wrapped in a photoPageList so that, if the data
    // were read, the run would list a fourth photo and the expected three files would not match.
    const QByteArray list = R"("photoPageList":{"_data":[)" + entry + "]}";
    // The object is never closed after the list, so the text ends in the middle of the set model.
    QTest::newRow("cut short") << QByteArray(R"({"legend":[],"main":{"set-models":[{"id":")" +
                                             FakeSite::albumId(4, 3).toUtf8() + "\"," + list);
    QTest::newRow("cyclic") << QByteArray(R"({"legend":[["set-models"]],"main":{"set-models":)"
                                          R"({"data":"~0"}}})");
    // The title alone is 7 × 1024 × 1024 = 7,340,032 bytes of 'x'. The rest of the text is closed
    // properly, so only its size stands in the way of reading it.
    QTest::newRow("larger than any page's") << QByteArray(
        R"({"legend":[],"main":{"set-models":[{"id":")" + FakeSite::albumId(4, 3).toUtf8() +
        R"(","title":")" + QByteArray(7 * 1024 * 1024, 'x') + "\"," + list + "}]}}");
}

void TestTodaysAlbum::unreadableDataLeavesTheCards()
{
    // A page as around 2020 whose data cannot be read, and which hands out no key.
    QFETCH(QByteArray, data);
    const QString albumId = FakeSite::albumId(4, 3);
    const QString address = FakeSite::albumAddress(albumId);
    // The page is built by hand and put on the fake site. It carries the canonical link, three
    // cards and the script, but no site key.
    QByteArray page = "<html><head><link rel=\"canonical\" href=\"/photos/tester/albums/" +
                      albumId.toUtf8() + "/\"></head><body>\n";
    for (int k = 1; k <= 3; ++k) {
        // mid(6) cuts the "https:" from an https address, so each card carries a scheme-relative
        // background image that starts with "//" and names the "z" size.
        page += "<div class=\"view photo-list-photo-view awake\" style=\"height: 213px; "
                "background-image: url(" +
                FakeSite::albumImageAddress(albumId, k, u"z"_s).mid(6).toUtf8() +
                ")\"><div class=\"interaction-view\"></div></div>\n";
    }
    QVERIFY(
        site().setPage(address, page + "<script class=\"modelExport\">\nmodelExport: " + data +
                                    ",\npageName: \"albums-album\"\n</script></body></html>\n"));

    RecordingView view;
    view.addressText = address;
    QCOMPARE(run(view).ending, RunOutcome::Ending::Finished);
    // The cards name the "z" size, yet the expected files are the "b" ones: the run derives the
    // large address from each card, and all three photos must arrive.
    QCOMPARE(view.messages, QStringList{RunExpectations::completionSentence(albumId, 3, address)});
    QCOMPARE(files(albumId, u"large"_s),
             (QStringList{FakeSite::albumFileName(albumId, 1, u"b"_s),
                          FakeSite::albumFileName(albumId, 2, u"b"_s),
                          FakeSite::albumFileName(albumId, 3, u"b"_s)}));
}

void TestTodaysAlbum::pageWrittenOtherwiseIsStillRead()
{
    // Another way of writing the same page: several classes on the link, images and
    // paginator links with a scheme and host, no spaces around the key. The API refuses
    // this album, so its photos come from the cards.
    const QString albumId = FakeSite::albumId(4, 3);
    const QString address = FakeSite::albumAddress(albumId);
    // Each card has a line break and a tab inside the img tag, an image address with scheme and
    // host, and a photo link that carries several classes. This is the other way of writing the
    // page that the run must still read.
    const auto card = [&](int k) -> QByteArray {
        return "<div class=\"photo-card\"><img\n\tsrc=\"" +
               FakeSite::albumImageAddress(albumId, k, u"z"_s).toUtf8() +
               "\" alt=\"\"><a class=\"overlay photo-link is-focusable\"\n   "
               "href=\"/photos/tester/" +
               FakeSite::albumPhotoId(albumId, k).toUtf8() + "/in/album-" + albumId.toUtf8() +
               "\"></a></div>\n";
    };
    // The site key is written with no spaces round the '=', and the canonical link ends in "/"
    // followed by a self-closing " />".
    const QByteArray head = "<html><head><link rel=\"canonical\" href=\"" + address.toUtf8() +
                            "/\" />\n<script>root.YUI_config.flickr.api.site_key=\"" +
                            FakeSite::siteKey().toUtf8() + "\";</script></head><body>\n";
    // The model export names a count of 3 and an owner but lists no photos, so the photos can come
    // only from the cards on both pages.
    const QByteArray tail = "<script class=\"modelExport\">modelExport: {\"main\":{\"set-models\":"
                            "[{\"data\":{\"photoCount\":3,\"owner\":{\"data\":{\"id\":"
                            "\"12345678@N02\"}}}}]}},</script></body></html>\n";
    // Page one holds cards 1 and 2 and a rel="next" link that gives page 2 with its full scheme
    // and host. Page two holds card 3.
    QVERIFY(site().setPage(address, head + card(1) + card(2) + "<a href=\"" + address.toUtf8() +
                                        "/page2\" rel=\"next\">2</a>\n" + tail));
    QVERIFY(site().setPage(address + u"/page2"_s, head + card(3) + tail));

    RecordingView view;
    view.addressText = address;
    QCOMPARE(run(view).ending, RunOutcome::Ending::Finished);
    // All three photos, from both pages, must be counted and saved; stopping after page one would
    // give two.
    QCOMPARE(view.messages, QStringList{RunExpectations::completionSentence(albumId, 3, address)});
    QCOMPARE(files(albumId, u"large"_s),
             (QStringList{FakeSite::albumFileName(albumId, 1, u"b"_s),
                          FakeSite::albumFileName(albumId, 2, u"b"_s),
                          FakeSite::albumFileName(albumId, 3, u"b"_s)}));
}

void TestTodaysAlbum::onlyTheAlbumsOwnPagesAreWalked()
{
    // Links of the paginator's shape to the owner's photostream and to another album
    // lead to other photos: none of them is this album's. The API refuses this album.
    const QString albumId = FakeSite::albumId(4, 2);
    const QString address = FakeSite::albumAddress(albumId);
    const QString otherAlbum = FakeSite::albumId(0, 7);
    // Each page has a canonical link in single quotes with an unquoted rel, one photo card whose
    // image loses its "https:" through mid(6), and any paginator links the caller gives.
    const auto page = [&](const QString &canonical, const QString &image,
                          const QByteArray &links) -> QByteArray {
        return "<html><head><link href='" + canonical.toUtf8() +
               "' rel=canonical></head><body>\n<div class=\"photo-card-photo\"><img src=\"" +
               image.mid(6).toUtf8() +
               "\"><a class=\"photo-link\" href=\"/photos/tester/1\">"
               "</a></div>\n" +
               links + "</body></html>\n";
    };
    // The photostream and the other album both serve the same foreign image. If either page were
    // walked, a third file would appear beside this album's two.
    const QString photostream = u"https://www.flickr.com/photos/tester"_s;
    const QString elsewhere = u"https://live.staticflickr.com/65535/999_ab_z.jpg"_s;
    // Page one links to page 2 of the photostream, to page 3 of another album and, with
    // rel='next', to page 4 of this album. Only the last of these belongs to the album.
    QVERIFY(site().setPage(
        address, page(address, FakeSite::albumImageAddress(albumId, 1, u"z"_s),
                      "<a href=\"/photos/tester/page2\">2</a> <a href=\"/photos/tester/albums/" +
                          otherAlbum.toUtf8() + "/page3/\">3</a> <a href=\"" + address.toUtf8() +
                          "/page4\" rel='next'>4</a>\n")));
    // Each decoy page names its own address as canonical, so a run that followed the link would be
    // on another album or on the photostream.
    QVERIFY(site().setPage(photostream + u"/page2"_s, page(photostream, elsewhere, {})));
    QVERIFY(site().setPage(FakeSite::albumAddress(otherAlbum) + u"/page3/"_s,
                           page(FakeSite::albumAddress(otherAlbum), elsewhere, {})));
    QVERIFY(site().setPage(address + u"/page4"_s,
                           page(address, FakeSite::albumImageAddress(albumId, 2, u"z"_s), {})));

    RecordingView view;
    view.addressText = address;
    QCOMPARE(run(view).ending, RunOutcome::Ending::Finished);
    // Two photos are expected: one from the first page and one from page 4, and nothing from the
    // decoys.
    QCOMPARE(view.messages, QStringList{RunExpectations::completionSentence(albumId, 2, address)});
    QCOMPARE(files(albumId, u"large"_s),
             (QStringList{FakeSite::albumFileName(albumId, 1, u"b"_s),
                          FakeSite::albumFileName(albumId, 2, u"b"_s)}));
}

void TestTodaysAlbum::unavailableServiceIsAskedAgain()
{
    // The API answers "Service currently unavailable" once. The album's page lists only
    // 25 of its 30 photos.
    const QString albumId = FakeSite::albumId(1, 30);
    // This is the getPhotos address for this album with the site's key. The reply is set on it
    // twice, first as the failure and then as the real listing.
    const QString call = apiAddress(FakeSite::siteKey(), albumId);
    // The failure comes with HTTP 200 and a JSON body, so the run has to read "stat" and "code" to
    // know it failed, not the status line.
    QVERIFY(site().setPage(
        call, R"({"stat":"fail","code":105,"message":"Service currently unavailable"})", 200,
        "application/json"));
    // All thirty photos, as pairs of large and medium addresses, for the reply that replaces the
    // failure.
    QList<std::pair<QString, QString>> photos;
    for (int k = 1; k <= 30; ++k)
        photos.append({FakeSite::albumImageAddress(albumId, k, u"b"_s),
                       FakeSite::albumImageAddress(albumId, k, u"z"_s)});
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    // The service is back by the time the run has waited a moment.
    bool back = false;
    // onPoll replaces the reply only once, because back stays true after setPage succeeds. It
    // always returns false, so polling never cancels the run.
    view.onPoll = [&](int) {
        if (!back)
            back = site().setPage(call, apiReply(photos), 200, "application/json");
        return false;
    };
    // Thirty photos is more than the page's twenty-five, so this count can only be reached if the
    // API was asked again after the wait.
    QCOMPARE(run(view).ending, RunOutcome::Ending::Finished);
    QCOMPARE(view.messages,
             QStringList{RunExpectations::completionSentence(albumId, 30, view.addressText)});
    QCOMPARE(files(albumId, u"large"_s).size(), 30);
}

void TestTodaysAlbum::emptyPageInTheMiddleOfTheListing()
{
    // The API paginates before it leaves out what it shows no one unsigned: page 2 of 3
    // comes empty, page 3 holds the rest.
    const QString albumId = FakeSite::albumId(0, 3);
    // Builds a getPhotos reply for one page. Slashes in each url_l are escaped as "\/", and
    // "pages" and "total" are given as strings, with three pages of 500 each declared.
    const auto pageOf = [&](int page, const QList<int> &photos) -> QByteArray {
        QByteArray entries;
        for (const int k : photos) {
            if (!entries.isEmpty())
                entries += ',';
            entries +=
                "{\"id\":\"" + FakeSite::albumPhotoId(albumId, k).toUtf8() + "\",\"url_l\":\"" +
                FakeSite::albumImageAddress(albumId, k, u"b"_s).toUtf8().replace("/", "\\/") +
                "\"}";
        }
        return "{\"photoset\":{\"photo\":[" + entries + "],\"page\":" + QByteArray::number(page) +
               ",\"per_page\":500,\"pages\":\"3\",\"total\":\"3\"},\"stat\":\"ok\"}";
    };
    // Photo 1 is on page 1, page 2 is empty and photos 2 and 3 are on page 3. If the run stopped
    // at the empty page, it would save a single photo.
    const QList<QList<int>> pages{{1}, {}, {2, 3}};
    // The page number is part of each API address, so each page's reply is set separately.
    for (int page = 1; page <= 3; ++page)
        QVERIFY(site().setPage(apiAddress(FakeSite::siteKey(), albumId, page),
                               pageOf(page, pages.at(page - 1)), 200, "application/json"));
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    QCOMPARE(run(view).ending, RunOutcome::Ending::Finished);
    QCOMPARE(view.messages,
             QStringList{RunExpectations::completionSentence(albumId, 3, view.addressText)});
    // All three photos arrive, so the empty page neither ended the listing nor was taken as the
    // whole album.
    QCOMPARE(files(albumId, u"large"_s).size(), 3);
}

void TestTodaysAlbum::expiredKeyIsRenewedOnce()
{
    const QString albumId = FakeSite::albumId(3, 12);
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    QCOMPARE(run(view).ending, RunOutcome::Ending::Finished);
    QCOMPARE(files(albumId, u"large"_s).size(), 12);
    QStringList apiCalls;
    for (const QString &request : site().pageRequests()) {
        if (request.contains(u"method=flickr.photosets.getPhotos"_s))
            apiCalls.append(request);
    }
    // There must be exactly two calls: one with the expired key, then one with the renewed key. A
    // third call would mean the renewal was repeated.
    QCOMPARE(apiCalls.size(), 2);
    QVERIFY(apiCalls.at(0).contains(u"api_key="_s + FakeSite::expiredSiteKey()));
    QVERIFY(apiCalls.at(1).contains(u"api_key="_s + FakeSite::siteKey()));
}

void TestTodaysAlbum::usersOwnKeyIsUsedAndNeverShown()
{
    // The key is set as ALBUMHAUL_API_KEY before the run, and qScopeGuard unsets it when the
    // function returns, including on an early return from a failed QVERIFY, so later tests run
    // without it.
    const QString key = u"feedfacefeedfacefeedfacefeedface"_s;
    qputenv("ALBUMHAUL_API_KEY", key.toUtf8());
    const auto restore = qScopeGuard([] { qunsetenv("ALBUMHAUL_API_KEY"); });
    const QString albumId = FakeSite::albumId(0, 6);
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    QCOMPARE(run(view).ending, RunOutcome::Ending::Finished);
    QCOMPARE(files(albumId, u"large"_s).size(), 6);
    // usedTheKey is there so that a run which made no getPhotos call at all cannot pass the check
    // inside the loop without ever meeting it.
    bool usedTheKey = false;
    for (const QString &request : site().pageRequests()) {
        if (request.contains(u"method=flickr.photosets.getPhotos"_s)) {
            QVERIFY2(request.contains(u"api_key="_s + key), qPrintable(request));
            usedTheKey = true;
        }
    }
    QVERIFY(usedTheKey);
    // The key must not appear in any message shown to the user.
    QVERIFY(!view.messages.join(u' ').contains(key));
    // Every file under the sandbox home is read, hidden ones and those in subdirectories included,
    // and none may contain the key's bytes.
    QDirIterator it(sandbox().home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        QVERIFY2(!readFile(it.next()).contains(key.toUtf8()), qPrintable(it.filePath()));
}

void TestTodaysAlbum::albumThatLeadsNowhere_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("error");
    // The guest-pass album, asked for by its album address without the pass, has to end in a 404
    // error that names that address.
    const QString guestPassAlbum = FakeSite::albumAddress(FakeSite::guestPassAlbum());
    QTest::newRow("Guest Pass album without its pass")
        << guestPassAlbum
        << u"ERROR!  The service answered 404 Not Found for "_s + guestPassAlbum + u'.';
    QTest::newRow("no page of the service")
        << u"https://www.flickr.com/photos/tester/nothing/here"_s
        << u"ERROR!  The service answered 404 Not Found for https://www.flickr.com/photos/tester/nothing/here."_s;
    // Neither is asked for anything: they are not the service's.
    QTest::newRow("another site")
        << u"https://evil.example/photos/tester/albums/72177720300000001"_s << AddressError;
    QTest::newRow("no such host") << u"https://nowhere.invalid/"_s << AddressError;
}

void TestTodaysAlbum::albumThatLeadsNowhere()
{
    QFETCH(QString, address);
    QFETCH(QString, error);
    RecordingView view;
    view.addressText = address;
    // Each row must end in Failed with its one error message, and with nothing written to the
    // desktop.
    QCOMPARE(run(view).ending, RunOutcome::Ending::Failed);
    QCOMPARE(view.messages, QStringList{error});
    QVERIFY(QDir(sandbox().desktop()).isEmpty());
}

void TestTodaysAlbum::imagesThatDoNotArrive_data()
{
    // The markers are spliced into the image address by imagesThatDoNotArrive, and each row's name
    // states how the fake site answers them. largeKept and mediumKept say which size is expected
    // on disk.
    QTest::addColumn<QString>("largeMarker");
    QTest::addColumn<QString>("mediumMarker");
    QTest::addColumn<bool>("largeKept");
    QTest::addColumn<bool>("mediumKept");
    // In this row and the two after it, the large image is refused for good, so the medium image
    // is saved in its place.
    QTest::newRow("sign-in needed") << u"large403"_s << QString() << false << true;
    QTest::newRow("sign-in page with 200") << u"largesignin"_s << QString() << false << true;
    QTest::newRow("compressed non-image") << u"largegzip"_s << QString() << false << true;
    // In this row and the next two, the large image arrives on a later try, so no medium image is
    // fetched.
    QTest::newRow("too many requests, wait named") << u"large429"_s << QString() << true << false;
    QTest::newRow("too many requests, no wait named")
        << u"large429bare"_s << QString() << true << false;
    QTest::newRow("unavailable once") << u"large503"_s << QString() << true << false;
    QTest::newRow("neither arrives") << u"large404"_s << u"medium403"_s << false << false;
    // Asked again after each wait, then given up: the photo counts as not downloaded.
    QTest::newRow("too many requests, always")
        << u"large429always"_s << u"medium429always"_s << false << false;
}

void TestTodaysAlbum::imagesThatDoNotArrive()
{
    QFETCH(QString, largeMarker);
    QFETCH(QString, mediumMarker);
    QFETCH(bool, largeKept);
    QFETCH(bool, mediumKept);
    // An album of one photo: its API reply is replaced below with a single pair of addresses built
    // from the row's markers.
    const QString albumId = FakeSite::albumId(0, 1);
    // For example, "large403" with no medium marker gives ".../77_ab-large403", and the pair
    // ".../77_ab-large403_b.jpg" and "..._z.jpg".
    const QString stem = u"https://live.staticflickr.com/65535/77_ab"_s +
                         (largeMarker.isEmpty() ? QString() : u'-' + largeMarker) +
                         (mediumMarker.isEmpty() ? QString() : u'-' + mediumMarker);
    QVERIFY(site().setPage(apiAddress(FakeSite::siteKey(), albumId),
                           apiReply({{stem + u"_b.jpg"_s, stem + u"_z.jpg"_s}}), 200,
                           "application/json"));
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    QCOMPARE(run(view).ending, RunOutcome::Ending::Finished);
    // A photo counts as lost only when neither size was kept. Only then do the message and README
    // carry a note about it.
    const bool lost = !largeKept && !mediumKept;
    const QString message = RunExpectations::completionSentence(albumId, 1, view.addressText) +
                            (lost ? RunExpectations::notDownloadedNote(1) : QString());
    QCOMPARE(view.messages, QStringList{message});
    // When the photo is lost, README.TXT has a "Not downloaded:" line naming the large address,
    // between the message and the final newline.
    QCOMPARE(RunExpectations::readFile(sandbox().desktop() + u'/' + albumId + u"/README.TXT"_s),
             (message + (lost ? u"\nNot downloaded: "_s + stem + u"_b.jpg"_s : QString()) + u'\n')
                 .toUtf8());
    // File names are the part of the stem after its last '/' plus the size suffix, for example
    // "77_ab-large403_b.jpg".
    const QString large = stem.mid(stem.lastIndexOf(u'/') + 1) + u"_b.jpg"_s;
    const QString medium = stem.mid(stem.lastIndexOf(u'/') + 1) + u"_z.jpg"_s;
    QCOMPARE(files(albumId, u"large"_s), largeKept ? QStringList{large} : QStringList());
    QCOMPARE(files(albumId, u"medium"_s), mediumKept ? QStringList{medium} : QStringList());
}

void TestTodaysAlbum::repliedAddressesOutsideTheServiceAreSkipped()
{
    const QString albumId = FakeSite::albumId(0, 5);
    const QString good = u"https://live.staticflickr.com/65535/"_s;
    // Four of the five pairs point off the service's image host or use another scheme. The third
    // pair names the image host before an '@', so its real host is the other site. The fifth pair
    // is on the image host, with shell characters in its name.
    QVERIFY(site().setPage(
        apiAddress(FakeSite::siteKey(), albumId),
        apiReply({{u"https://evil.example/1_a_b.jpg"_s, u"https://evil.example/1_a_z.jpg"_s},
                  {u"http://www.flickr.com/65535/2_a_b.jpg"_s, QString()},
                  {u"https://live.staticflickr.com@evil.example/3_a_b.jpg"_s, QString()},
                  {u"file:///etc/passwd"_s, u"https://127.0.0.1/4_a_z.jpg"_s},
                  {good + u"5_a'$(touch${IFS}CANARY);[x]{y}_b.jpg"_s, QString()}}),
        200, "application/json"));
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    QCOMPARE(run(view).ending, RunOutcome::Ending::Finished);
    // Skipped photos still count as gone through, as a photo page without an image does.
    QCOMPARE(view.messages,
             QStringList{RunExpectations::completionSentence(albumId, 5, view.addressText) +
                         RunExpectations::notDownloadedNote(4)});
    // The one photo kept is saved under its name exactly as replied, quotes, "$(" and brackets
    // included.
    QCOMPARE(files(albumId, u"large"_s), QStringList{u"5_a'$(touch${IFS}CANARY);[x]{y}_b.jpg"_s});
    QCOMPARE(files(albumId, u"medium"_s), QStringList());
    // Every tunnel the run opened went to a host ending in flickr.com on port 443, so none of the
    // skipped addresses was contacted.
    for (const QString &host : hostsContacted())
        QVERIFY2(host.endsWith(u"flickr.com:443"_s), qPrintable(host));
    // No CANARY file was made in the work directory, so the name in the fifth address was never
    // run as a command.
    QVERIFY(!QFile::exists(sandbox().workDir() + u"/CANARY"_s));
}

void TestTodaysAlbum::replyOfTheTwentyTensIsRead()
{
    // A reply as the API wrote them around 2012: wrapped for a callback as a statement,
    // numbers as strings, a title given as a number, and the images on
    // the farm hosts over plain http, which are asked for over https.
    const QString albumId = FakeSite::albumId(0, 2);
    // Builds one photo of the old reply. The image addresses are on farm9 over http with escaped
    // slashes, and the numbers are strings except farm.
    const auto photo = [](const QByteArray &id, const QByteArray &title) -> QByteArray {
        const QByteArray image =
            "http:\\/\\/farm9.staticflickr.com\\/8001\\/" + id + "_1a2b3c4d5e_";
        return "{\"id\":\"" + id +
               "\",\"secret\":\"1a2b3c4d5e\",\"server\":\"8001\",\"farm\":9,\"title\":" + title +
               ",\"isprimary\":\"0\",\"license\":\"4\",\"dateupload\":\"1347653033\","
               "\"pathalias\":null,\"media\":\"photo\",\"media_status\":\"ready\",\"url_l\":\"" +
               image + "b.jpg\",\"height_l\":\"683\",\"width_l\":\"1024\",\"url_z\":\"" + image +
               "z.jpg\",\"height_z\":\"427\",\"width_z\":\"640\"}";
    };
    // The whole reply is wrapped as a jsonFlickrApi(...); statement and served as text/javascript,
    // so the run has to strip the wrapper before it can parse the JSON.
    const QByteArray reply =
        "jsonFlickrApi({\"photoset\":{\"id\":\"" + albumId.toUtf8() +
        "\",\"primary\":\"9001\",\"owner\":\"12345678@N02\",\"ownername\":\"Example Studio\","
        "\"photo\":[" +
        photo("9001", "\"Kitchen, north wall\"") + "," + photo("9002", "2012") +
        "],\"page\":\"1\",\"per_page\":\"500\",\"perpage\":\"500\",\"pages\":\"1\","
        "\"total\":\"2\",\"title\":\"Kitchen\"},\"stat\":\"ok\"});\n";
    QVERIFY(
        site().setPage(apiAddress(FakeSite::siteKey(), albumId), reply, 200, "text/javascript"));
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    QCOMPARE(run(view).ending, RunOutcome::Ending::Finished);
    QCOMPARE(view.messages,
             QStringList{RunExpectations::completionSentence(albumId, 2, view.addressText)});
    QCOMPARE(files(albumId, u"large"_s),
             (QStringList{u"9001_1a2b3c4d5e_b.jpg"_s, u"9002_1a2b3c4d5e_b.jpg"_s}));
    // Both images are asked for over https on the same farm host, in listing order, even though
    // the reply gave them as http.
    QCOMPARE(imageRequests(),
             (QStringList{u"GET https://farm9.staticflickr.com/8001/9001_1a2b3c4d5e_b.jpg"_s,
                          u"GET https://farm9.staticflickr.com/8001/9002_1a2b3c4d5e_b.jpg"_s}));
    const QJsonArray items =
        QJsonDocument::fromJson(readFile(sandbox().desktop() + u'/' + albumId + u"/album.json"_s))
            .object()[u"items"_s]
            .toArray();
    QCOMPARE(items.size(), 2);
    // The second photo's title was the number 2012 in the reply, and album.json records it as the
    // string "2012".
    QCOMPARE(items.at(1)[u"title"_s].toString(), u"2012"_s);
}

void TestTodaysAlbum::progressAndCancelByBatch()
{
    const QString albumId = FakeSite::albumId(0, 12);
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    // Cancelled while the second batch of five was under way.
    view.onPoll = [](int poll) { return poll == 2; };
    QCOMPARE(run(view).ending, RunOutcome::Ending::Cancelled);
    // Each value is a truncated percentage of the twelve photos: five of twelve gives 41 and ten
    // of twelve gives 83.
    QCOMPARE(view.barValues, (QList<int>{41, 83}));
    QCOMPARE(view.messages,
             QStringList{RunExpectations::completionSentence(albumId, 5, view.addressText) +
                         RunExpectations::stoppedNote(10, 12)});
    QCOMPARE(files(albumId, u"large"_s).size(), 10);
    // The images fetched ahead of the batch under way went with the run, parts and all.
    QCOMPARE(QDir(sandbox().desktop() + u'/' + albumId)
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{u"README.TXT"_s, u"album.json"_s, u"large"_s, u"medium"_s}));
    // The record says the user stopped it, and why the items never reached are missing.
    QFile record(sandbox().desktop() + u'/' + albumId + u"/album.json"_s);
    QVERIFY(record.open(QIODevice::ReadOnly));
    const QJsonObject json = QJsonDocument::fromJson(record.readAll()).object();
    QCOMPARE(json[u"run"_s][u"outcome"_s].toString(), u"stopped"_s);
    const QJsonArray items = json[u"items"_s].toArray();
    // The record still lists all twelve photos: the first as saved, and the last as not downloaded
    // with the reason that it was stopped before its turn.
    QCOMPARE(items.size(), 12);
    QCOMPARE(items.at(0)[u"status"_s].toString(), u"saved"_s);
    QCOMPARE(items.at(11)[u"status"_s].toString(), u"not downloaded"_s);
    QCOMPARE(items.at(11)[u"reason"_s].toString(), u"stopped before its turn"_s);
}

void TestTodaysAlbum::wholeAlbumThroughOneCurl_data()
{
    QTest::addColumn<int>("photos");
    // curls is the expected number of curl processes and apiPages the number of getPhotos pages.
    // Together they bound the tunnels and API calls counted below.
    QTest::addColumn<int>("curls");
    QTest::addColumn<int>("apiPages");
    QTest::newRow("30 photos") << 30 << 1 << 1;
    // Two pages of the API's listing, asked for side by side: the first is answered only
    // once the second has been.
    QTest::newRow("600 photos") << 600 << 1 << 2;
    // One curl is given at most a thousand images: a second takes the rest.
    QTest::newRow("1010 photos") << 1010 << 2 << 1;
}

void TestTodaysAlbum::wholeAlbumThroughOneCurl()
{
    // A curl a batch of five paid for new tunnels and handshakes every five photos.
    QFETCH(int, photos);
    QFETCH(int, curls);
    QFETCH(int, apiPages);
    // The catalogue's albums hold at most 999 photos; a larger one is listed by hand.
    const bool listedByHand = photos > 999;
    const QString albumId = FakeSite::albumId(0, listedByHand ? 30 : photos);
    QStringList expected;
    if (listedByHand) {
        QList<std::pair<QString, QString>> listed;
        for (int k = 1; k <= photos; ++k) {
            // Hand-listed photos are named "<k>_ab", so photo 1010 is saved as "1010_ab_b.jpg".
            const QString stem =
                u"https://live.staticflickr.com/65535/"_s + QString::number(k) + u"_ab"_s;
            listed.append({stem + u"_b.jpg"_s, stem + u"_z.jpg"_s});
            expected.append(QString::number(k) + u"_ab_b.jpg"_s);
        }
        QVERIFY(site().setPage(apiAddress(FakeSite::siteKey(), albumId), apiReply(listed), 200,
                               "application/json"));
    } else {
        for (int k = 1; k <= photos; ++k)
            expected.append(FakeSite::albumFileName(albumId, k, u"b"_s));
    }
    expected.sort();
    // Asked one after the other, the first page would wait for the last, in vain.
    for (int page = 1; page < apiPages; ++page)
        QVERIFY(site().holdAnswer(apiAddress(FakeSite::siteKey(), albumId, page),
                                  apiAddress(FakeSite::siteKey(), albumId, apiPages)));
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    QCOMPARE(run(view).ending, RunOutcome::Ending::Finished);
    QCOMPARE(files(albumId, u"large"_s), expected);
    // There is one bar value for each whole batch of five: 6 for 30 photos, 120 for 600 and 202
    // for 1010. The last of them must be 100.
    QCOMPARE(view.barValues.size(), photos / 5);
    QCOMPARE(view.barValues.last(), 100);
    // curl keeps at most four connections, each through a tunnel of its own.
    const qsizetype tunnels = hostsContacted().count(u"live.staticflickr.com:443"_s);
    // At least one tunnel, and no more than four for each curl: up to 4 for one curl and 8 for the
    // two of the 1010 row.
    QVERIFY2(tunnels >= 1 && tunnels <= 4 * curls, qPrintable(QString::number(tunnels)));
    // Listed by the API alone, each of its pages asked for once.
    QStringList api;
    for (const QString &request : site().pageRequests()) {
        if (request.contains(u"method=flickr.photosets.getPhotos"_s))
            api.append(request);
        // No page of the album is walked, so the listing comes from the API alone.
        QVERIFY2(!request.contains(u"/albums/"_s + albumId + u"/page"_s), qPrintable(request));
    }
    QCOMPARE(api.size(), apiPages);
    QCOMPARE(api.removeDuplicates(), 0);
}

void TestTodaysAlbum::fallbacksKeepTheOrderOfProgress()
{
    // The large images of three photos do not arrive: their medium ones are fetched by a
    // second curl, and each batch is still reported whole and in order.
    const QString albumId = FakeSite::albumId(0, 12);
    QList<std::pair<QString, QString>> listed;
    QStringList large, medium;
    for (int k = 1; k <= 12; ++k) {
        // Photos 2, 7 and 11 carry "-large404" in their stem, so only their medium image is
        // expected, under a name that keeps the marker.
        const bool missing = k == 2 || k == 7 || k == 11;
        const QString stem = u"https://live.staticflickr.com/65535/"_s + QString::number(k) +
                             (missing ? u"_ab-large404"_s : u"_ab"_s);
        listed.append({stem + u"_b.jpg"_s, stem + u"_z.jpg"_s});
        const QString name = stem.mid(stem.lastIndexOf(u'/') + 1);
        (missing ? medium : large).append(name + (missing ? u"_z.jpg"_s : u"_b.jpg"_s));
    }
    large.sort();
    medium.sort();
    QVERIFY(site().setPage(apiAddress(FakeSite::siteKey(), albumId), apiReply(listed), 200,
                           "application/json"));
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    const RunOutcome outcome = run(view);
    QCOMPARE(outcome.ending, RunOutcome::Ending::Finished);
    // Nine large and three medium images: twelve saved in all, through two curls.
    QCOMPARE(outcome.savedLarge, 9);
    QCOMPARE(outcome.savedMedium, 3);
    // Only the two whole batches of five give a bar value, just as in progressAndCancelByBatch,
    // despite the three fallbacks inside them.
    QCOMPARE(view.barValues, (QList<int>{41, 83}));
    QCOMPARE(view.messages,
             QStringList{RunExpectations::completionSentence(albumId, 12, view.addressText)});
    QCOMPARE(files(albumId, u"large"_s), large);
    QCOMPARE(files(albumId, u"medium"_s), medium);
}

void TestTodaysAlbum::cancelEndsARetryWait()
{
    // The server asks to wait; the user cancels during the wait: the image is not asked
    // for again, and the batch under way is not counted.
    const QString albumId = FakeSite::albumId(0, 1);
    // Both markers ask the run to wait every time, so without a cancel the photo would be asked
    // for again after each wait.
    const QString stem =
        u"https://live.staticflickr.com/65535/88_ab-large429always-medium429always"_s;
    QVERIFY(site().setPage(apiAddress(FakeSite::siteKey(), albumId),
                           apiReply({{stem + u"_b.jpg"_s, stem + u"_z.jpg"_s}}), 200,
                           "application/json"));
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    // Every poll asks to cancel, so the first wait ends the run.
    view.onPoll = [](int) { return true; };
    QCOMPARE(run(view).ending, RunOutcome::Ending::Cancelled);
    // The sentence counts no photos and the note says none of the one was reached, because the
    // batch under way is left uncounted.
    QCOMPARE(view.messages,
             QStringList{RunExpectations::completionSentence(albumId, 0, view.addressText) +
                         RunExpectations::stoppedNote(0, 1)});
    // The large image is asked for once and the medium never: the wait ended the run before any
    // further request was made.
    QCOMPARE(site().pageRequests().count(u"GET "_s + stem + u"_b.jpg"_s), 1);
    QCOMPARE(site().pageRequests().count(u"GET "_s + stem + u"_z.jpg"_s), 0);
}

// Runs the test class with a QCoreApplication instead of a GUI application, as none of these tests
// opens a window.
QTEST_GUILESS_MAIN(TestTodaysAlbum)
#include "tst_todaysalbum.moc"
