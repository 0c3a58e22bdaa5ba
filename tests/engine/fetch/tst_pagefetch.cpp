// SPDX-License-Identifier: MIT
#include "client/runexpectations.h"
#include "fixtures/recordingview.h"
#include "fixtures/sitetestcase.h"
#include "run/setdownloader.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A page of the service that says nothing of what it is.
const QString OtherPage = u"https://www.flickr.com/photos/tester/tags/"_s;

} // namespace

// One page fetch serves both routes: the address a run is given is asked for once,
// whichever route reads it, and a page that fails is asked for and waited for once.
// What the fetch lands on decides what the run is told: a set or an album is
// downloaded, any other page of the service is named for what it is.
class TestPageFetch final : public SiteTestCase
{
    Q_OBJECT

private slots:
    void eachAddressAskedOnce_data();
    void eachAddressAskedOnce();
    void addressesThatAreNoAlbum_data();
    void addressesThatAreNoAlbum();

private:
    RunOutcome run(const QString &address, RecordingView &view) const;
};

RunOutcome TestPageFetch::run(const QString &address, RecordingView &view) const
{
    view.addressText = address;
    return SetDownloader(view).getTheSet();
}

void TestPageFetch::eachAddressAskedOnce_data()
{
    QTest::addColumn<QString>("address");
    // The folder and photos of a run that finishes; the message of one that fails.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("photos");
    QTest::addColumn<QString>("error");
    // The one address asked for twice: the set page's second read, for its paginator.
    QTest::addColumn<QString>("readTwice");

    const QString classicSet = u"72157600000000003"_s;
    QTest::newRow("2008 set page") << FakeSite::setAddress(classicSet) << classicSet << 3
                                   << QString() << FakeSite::setAddress(classicSet);
    const QString album = FakeSite::albumId(0, 3);
    QTest::newRow("today's album page")
        << FakeSite::albumAddress(album) << album << 3 << QString() << QString();
    QTest::newRow("typed http") << u"http://www.flickr.com/photos/tester/albums/"_s + album << album
                                << 3 << QString() << QString();
    QTest::newRow("short link") << u"https://flic.kr/s/"_s + album << album << 3 << QString()
                                << QString();
    QTest::newRow("Guest Pass") << u"https://www.flickr.com/gp/tester/Code5"_s
                                << FakeSite::guestPassAlbum() << 30 << QString() << QString();
    const QString missing = FakeSite::albumAddress(FakeSite::guestPassAlbum());
    QTest::newRow("404") << missing << QString() << 0
                         << u"ERROR!  The service answered 404 Not Found for "_s + missing + u'.'
                         << QString();
    // Waited out once: 30 seconds, not 60.
    QTest::newRow("stall") << u"https://www.flickr.com/stall/photos/tester/albums/1"_s << QString()
                           << 0
                           << u"ERROR!  The service did not answer "
                              "https://www.flickr.com/stall/photos/tester/albums/1 in time."_s
                           << QString();
    QTest::newRow("unreachable") << u"https://flic.kr/hangup/s/1"_s << QString() << 0
                                 << u"ERROR!  Albumhaul could not reach flic.kr: "
                                    "Empty reply from server."_s
                                 << QString();
}

void TestPageFetch::eachAddressAskedOnce()
{
    QFETCH(QString, address);
    QFETCH(QString, folder);
    QFETCH(int, photos);
    QFETCH(QString, error);
    QFETCH(QString, readTwice);
    RecordingView view;
    const RunOutcome outcome = run(address, view);

    const QStringList requests = site().pageRequests();
    QVERIFY(!requests.isEmpty());
    for (const QString &request : requests) {
        const bool second = !readTwice.isEmpty() && request == u"GET "_s + readTwice;
        QVERIFY2(requests.count(request) == (second ? 2 : 1), qPrintable(requests.join(u'\n')));
    }
    if (!readTwice.isEmpty())
        QVERIFY(requests.contains(u"GET "_s + readTwice));
    if (!error.isEmpty()) {
        QCOMPARE(outcome.ending, RunOutcome::Ending::Failed);
        QCOMPARE(view.messages, QStringList{error});
        QVERIFY(QDir(sandbox().desktop()).isEmpty());
        return;
    }
    QCOMPARE(outcome.ending, RunOutcome::Ending::Finished);
    QCOMPARE(view.messages,
             QStringList{RunExpectations::completionSentence(folder, photos, address)});
}

void TestPageFetch::addressesThatAreNoAlbum_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("error");

    const auto is = [](const QString &address, const QString &what) -> QString {
        return u"ERROR!  "_s + address + what;
    };
    const QString onePhoto = u" is the page of one photo, not of an album."_s;
    const QString photo2008 = FakeSite::photoPageAddress(u"72157600000000003"_s, 1);
    QTest::newRow("photo page of 2008") << photo2008 << is(photo2008, onePhoto);
    // Its six links to the sets it is in were once taken for a set of six photos.
    const QString photo2013 = u"https://www.flickr.com/photos/tester/8745132947/"_s;
    QTest::newRow("photo page of 2013 in six sets") << photo2013 << is(photo2013, onePhoto);
    QTest::newRow("today's photo page by its short link")
        << u"https://flic.kr/p/52227311001"_s << is(u"https://flic.kr/p/52227311001"_s, onePhoto);
    const QString stream = u"https://www.flickr.com/photos/tester/"_s;
    QTest::newRow("photostream") << stream << is(stream, u" is a photostream, not an album."_s);
    const QString albums = u"https://www.flickr.com/photos/tester/albums/"_s;
    QTest::newRow("a person's albums")
        << albums << is(albums, u" lists albums: paste the address of one of them."_s);
    const QString gallery = u"https://www.flickr.com/photos/tester/galleries/72157720000000001/"_s;
    QTest::newRow("gallery") << gallery << is(gallery, u" is a gallery, not an album."_s);
    const QString group = u"https://www.flickr.com/groups/testers/pool/"_s;
    QTest::newRow("group") << group << is(group, u" is a group, not an album."_s);
    const QString favorites = u"https://www.flickr.com/photos/tester/favorites/"_s;
    QTest::newRow("favorites") << favorites << is(favorites, u" is favorites, not an album."_s);
    const QString signIn = u" can be seen only by signing in to the service."_s;
    QTest::newRow("short link to the sign-in host")
        << u"https://flic.kr/s/private"_s << is(u"https://flic.kr/s/private"_s, signIn);
    QTest::newRow("Guest Pass to the sign-in page")
        << u"https://www.flickr.com/gp/tester/private"_s
        << is(u"https://www.flickr.com/gp/tester/private"_s, signIn);
    // A right-to-left override would turn the rest of the message round.
    QTest::newRow("a format character in the address")
        << u"https://www.flickr.com/photos/tester/?from=\u202Egpj"_s
        << is(u"https://www.flickr.com/photos/tester/?from=%E2%80%AEgpj"_s,
              u" is a photostream, not an album."_s);
    QTest::newRow("any other page")
        << OtherPage << u"ERROR!  Please provide a properly formatted Flickr Set URL!"_s;
}

void TestPageFetch::addressesThatAreNoAlbum()
{
    QFETCH(QString, address);
    QFETCH(QString, error);
    QVERIFY(site().setPage(OtherPage, "<html><title>Tags | Flickr</title></html>"));
    RecordingView view;
    const RunOutcome outcome = run(address, view);
    QCOMPARE(outcome.ending, RunOutcome::Ending::Failed);
    QCOMPARE(view.messages, QStringList{error});
    QVERIFY(QDir(sandbox().desktop()).isEmpty());
    QVERIFY(view.barValues.isEmpty());
    // The sign-in pages are never asked for, with or without a cookie.
    for (const QString &request : site().requests()) {
        QVERIFY2(!request.contains(u"identity.flickr.com"_s) && !request.contains(u"/signin"_s),
                 qPrintable(request));
    }
}

QTEST_GUILESS_MAIN(TestPageFetch)
#include "tst_pagefetch.moc"
