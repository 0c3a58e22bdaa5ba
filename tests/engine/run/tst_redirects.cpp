// SPDX-License-Identifier: MIT
#include "client/runexpectations.h"
#include "fixtures/pagefixtures.h"
#include "fixtures/recordingview.h"
#include "fixtures/sitetestcase.h"
#include "run/setdownloader.h"

#include <QDir>
#include <QSet>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QString AddressError = u"ERROR!  Please provide a properly formatted Flickr Set URL!"_s;

// One redirect a fixture makes: from this address to that Location.
struct Hop
{
    QString from;
    QString to;
};

// What another host would show, were it reached: a set and an album of its own.
const QString ForeignSetPage = u"http://evil.example:8080/steal"_s;
const QString ForeignAlbumPage = u"https://evil.example/photos/tester/albums/72177720300000005"_s;

} // namespace

Q_DECLARE_METATYPE(QList<Hop>)

// Where redirects may lead a run, for both routes through their one page fetch: only to
// the service's own hosts, never from https down to http, at most five hops.
class TestRedirects final : public SiteTestCase
{
    Q_OBJECT

private slots:
    void redirects_data();
    void redirects();

private:
    // Each connection a curl opened, in order: "host:443" for a tunnel, "host:80" for
    // plain http.
    QStringList hostsContacted() const;
};

QStringList TestRedirects::hostsContacted() const
{
    QStringList hosts;
    for (const QString &request : site().requests()) {
        if (request.startsWith(u"CONNECT "_s))
            hosts.append(request.mid(8));
        else if (request.startsWith(u"GET http://"_s))
            hosts.append(QUrl(request.mid(4)).host() + u":80"_s);
    }
    return hosts;
}

void TestRedirects::redirects_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QList<Hop>>("hops");
    // The folder a run that finishes fills; empty for a run that must fail.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("photos");
    // Every connection of a failing run, in order; the distinct hosts of a finished one.
    QTest::addColumn<QStringList>("hosts");
    // No request may contain this.
    QTest::addColumn<QString>("forbidden");

    const QString album = FakeSite::albumId(0, 3);
    const QString albumAddress = FakeSite::albumAddress(album);
    const QStringList shortLinkOnly{u"flic.kr:443"_s};
    const QStringList todaysHosts{u"www.flickr.com:443"_s, u"api.flickr.com:443"_s,
                                  u"live.staticflickr.com:443"_s};
    // The 2008 route followed this one, found a set on the other host's page and
    // downloaded it.
    const QString redirectedAlbum = FakeSite::albumAddress(FakeSite::albumId(0, 9));
    QTest::newRow("album page to another host over http")
        << redirectedAlbum << QList<Hop>{{redirectedAlbum, ForeignSetPage}} << QString() << 0
        << QStringList{u"www.flickr.com:443"_s} << u"evil.example"_s;
    // The certificate names the other host: only the engine stands in the way.
    QTest::newRow("short link to another host over https")
        << u"https://flic.kr/s/hostile"_s
        << QList<Hop>{{u"https://flic.kr/s/hostile"_s, ForeignAlbumPage}} << QString() << 0
        << shortLinkOnly << u"evil.example"_s;
    // The Guest Pass cookie went along over plain http.
    QTest::newRow("Guest Pass down to http")
        << u"https://www.flickr.com/gp/12345678@N02/Code9"_s
        << QList<Hop>{{u"https://www.flickr.com/gp/12345678@N02/Code9"_s,
                       u"http://www.flickr.com/photos/tester/sets/72157600000000002/"_s}}
        << QString() << 0 << QStringList{u"www.flickr.com:443"_s} << u"GET http://"_s;
    QTest::newRow("short link down to http")
        << u"https://flic.kr/s/hostile"_s
        << QList<Hop>{{u"https://flic.kr/s/hostile"_s,
                       u"http://www.flickr.com/photos/tester/albums/72177720300000005"_s}}
        << QString() << 0 << shortLinkOnly << u"GET http://"_s;
    QTest::newRow("another port of the service's host")
        << u"https://flic.kr/s/port"_s
        << QList<Hop>{{u"https://flic.kr/s/port"_s, u"https://www.flickr.com:8443/"_s + album}}
        << QString() << 0 << shortLinkOnly << u":8443"_s;
    QTest::newRow("a user part naming another host")
        << u"https://flic.kr/s/user"_s
        << QList<Hop>{{u"https://flic.kr/s/user"_s, u"https://www.flickr.com@evil.example/"_s}}
        << QString() << 0 << shortLinkOnly << u"evil.example"_s;
    QTest::newRow("a local port") << u"https://flic.kr/s/local"_s
                                  << QList<Hop>{{u"https://flic.kr/s/local"_s,
                                                 u"https://127.0.0.1:6379/"_s}}
                                  << QString() << 0 << shortLinkOnly << u"127.0.0.1"_s;
    QTest::newRow("a local file") << u"https://flic.kr/s/file"_s
                                  << QList<Hop>{{u"https://flic.kr/s/file"_s,
                                                 u"file:///etc/passwd"_s}}
                                  << QString() << 0 << shortLinkOnly << u"passwd"_s;
    QList<Hop> fiveHops;
    QList<Hop> sixHops;
    for (int n = 0; n < 6; ++n) {
        const QString hop = u"https://flic.kr/s/hop"_s + QString::number(n);
        const QString next = u"https://flic.kr/s/hop"_s + QString::number(n + 1);
        sixHops.append({hop, n == 5 ? albumAddress : next});
        if (n >= 1)
            fiveHops.append({hop, n == 5 ? albumAddress : next});
    }
    QTest::newRow("five hops are followed")
        << u"https://flic.kr/s/hop1"_s << fiveHops << album << 3
        << QStringList{u"flic.kr:443"_s} + todaysHosts << u"evil.example"_s;
    QTest::newRow("six are not") << u"https://flic.kr/s/hop0"_s << sixHops << QString() << 0
                                 << QStringList(6, u"flic.kr:443"_s) << u"GET "_s + albumAddress;
    // A Guest Pass of 2008 lives on plain http from end to end.
    QStringList classicHosts{u"www.flickr.com:80"_s};
    for (int k = 1; k <= 5; ++k)
        classicHosts.append(QUrl(FakeSite::imageAddress(u"72157600000000005"_s, k)).host() +
                            u":80"_s);
    QTest::newRow("2008 Guest Pass, http to http")
        << u"http://www.flickr.com/gp/12345678@N00/AbCdEf"_s << QList<Hop>()
        << u"72157600000000005"_s << 5 << classicHosts << u"https://"_s;
    // An album page that came in the clear is asked for again over https, and nothing of
    // the plain copy is read: it names another album and hands out another key.
    const QString plainAlbum = FakeSite::albumId(0, 4);
    QTest::newRow("album page answering over plain http")
        << u"http://www.flickr.com/photos/tester/albums/"_s + plainAlbum << QList<Hop>()
        << plainAlbum << 4 << QStringList{u"www.flickr.com:80"_s} + todaysHosts
        << u"72177720300000007"_s;
}

void TestRedirects::redirects()
{
    QFETCH(QString, address);
    QFETCH(QList<Hop>, hops);
    QFETCH(QString, folder);
    QFETCH(int, photos);
    QFETCH(QStringList, hosts);
    QFETCH(QString, forbidden);
    for (const Hop &hop : hops) {
        QVERIFY(site().setPage(hop.from, "<html>Moved</html>", 302, "text/html",
                               {{"Location", hop.to.toUtf8()},
                                {"Set-Cookie", "guestpass=Code9; Path=/; Domain=.flickr.com"}}));
    }
    QVERIFY(site().setPage(ForeignSetPage, PageFixtures::setPage({u"/photos/x/1/in/set-4242/"_s})));
    const QByteArray otherAlbum =
        "<link rel='canonical' href='https://www.flickr.com/photos/tester/albums/"
        "72177720300000007/'>\n<script>root.YUI_config.flickr.api.site_key = "
        "\"72177720300000007\";</script>\n";
    QVERIFY(site().setPage(ForeignAlbumPage, otherAlbum));
    if (hops.isEmpty() && address.contains(u"/albums/"_s))
        QVERIFY(site().setPage(address, otherAlbum));

    RecordingView view;
    view.addressText = address;
    const RunOutcome outcome = SetDownloader(view).getTheSet();
    for (const QString &request : site().requests())
        QVERIFY2(!request.contains(forbidden), qPrintable(request));
    const QStringList contacted = hostsContacted();
    if (folder.isEmpty()) {
        QCOMPARE(contacted, hosts);
        QCOMPARE(outcome.ending, RunOutcome::Ending::Failed);
        QCOMPARE(view.messages, QStringList{AddressError});
        QVERIFY(QDir(sandbox().desktop()).isEmpty());
        return;
    }
    QCOMPARE(QSet<QString>(contacted.cbegin(), contacted.cend()),
             QSet<QString>(hosts.cbegin(), hosts.cend()));
    QCOMPARE(outcome.ending, RunOutcome::Ending::Finished);
    QCOMPARE(view.messages,
             QStringList{RunExpectations::completionSentence(folder, photos, address)});
    QCOMPARE(QDir(sandbox().desktop() + u'/' + folder + u"/large"_s).count() - 2, uint(photos));
}

QTEST_GUILESS_MAIN(TestRedirects)
#include "tst_redirects.moc"
