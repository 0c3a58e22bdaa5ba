// SPDX-License-Identifier: MIT
#include "client/fakesite.h"
#include "client/runexpectations.h"
#include "client/sandbox.h"
#include "fixtures/pagefixtures.h"
#include "fixtures/recordingview.h"
#include "run/setdownloader.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString AddressError = u"ERROR!  Please provide a properly formatted Flickr Set URL!"_s;

// One redirect a fixture makes: from this address to that Location.
struct Hop
{
    QString from;
    QString to;
};

} // namespace

Q_DECLARE_METATYPE(QList<Hop>)

// Where redirects may lead a run, on both routes: only to the service's own hosts,
// never from https down to http, at most five hops.
class TestRedirects final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void redirects_data();
    void redirects();

private:
    FakeSite m_site;
    std::unique_ptr<Sandbox> m_sandbox;
};

void TestRedirects::initTestCase()
{
    QVERIFY(m_site.start());
}

void TestRedirects::init()
{
    m_sandbox = std::make_unique<Sandbox>(m_site);
    QVERIFY(m_sandbox->isValid());
    m_site.clearRequests();
}

void TestRedirects::cleanup()
{
    m_sandbox.reset();
}

void TestRedirects::redirects_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QList<Hop>>("hops");
    // The folder a run that finishes fills; empty for a run that must fail.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("photos");
    // No request may contain this.
    QTest::addColumn<QString>("forbidden");

    const QString album = FakeSite::albumId(0, 3);
    const QString albumAddress = FakeSite::albumAddress(album);
    // The 2008 route followed this one, found a set on the other host's page and
    // downloaded it.
    // Fixtures stay for the rows after: this album's page keeps its redirect.
    const QString redirectedAlbum = FakeSite::albumAddress(FakeSite::albumId(0, 9));
    QTest::newRow("album page to another host over http")
        << redirectedAlbum << QList<Hop>{{redirectedAlbum, u"http://evil.example:8080/steal"_s}}
        << QString() << 0 << u"evil.example"_s;
    // The Guest Pass cookie went along over plain http.
    QTest::newRow("Guest Pass down to http")
        << u"https://www.flickr.com/gp/12345678@N02/Code9"_s
        << QList<Hop>{{u"https://www.flickr.com/gp/12345678@N02/Code9"_s,
                       u"http://www.flickr.com/photos/tester/sets/72157600000000002/"_s}}
        << QString() << 0 << u"GET http://"_s;
    QTest::newRow("another port of the service's host")
        << u"https://flic.kr/s/port"_s
        << QList<Hop>{{u"https://flic.kr/s/port"_s, u"https://www.flickr.com:8443/"_s + album}}
        << QString() << 0 << u":8443"_s;
    QTest::newRow("a user part naming another host")
        << u"https://flic.kr/s/user"_s
        << QList<Hop>{{u"https://flic.kr/s/user"_s, u"https://www.flickr.com@evil.example/"_s}}
        << QString() << 0 << u"evil.example"_s;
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
        << u"https://flic.kr/s/hop1"_s << fiveHops << album << 3 << u"evil.example"_s;
    QTest::newRow("six are not") << u"https://flic.kr/s/hop0"_s << sixHops << QString() << 0
                                 << u"GET "_s + albumAddress;
    // A Guest Pass of 2008 lives on plain http from end to end.
    QTest::newRow("2008 Guest Pass, http to http")
        << u"http://www.flickr.com/gp/12345678@N00/AbCdEf"_s << QList<Hop>()
        << u"72157600000000005"_s << 5 << u"https://"_s;
}

void TestRedirects::redirects()
{
    QFETCH(QString, address);
    QFETCH(QList<Hop>, hops);
    QFETCH(QString, folder);
    QFETCH(int, photos);
    QFETCH(QString, forbidden);
    for (const Hop &hop : hops) {
        QVERIFY(m_site.setPage(hop.from, "<html>Moved</html>", 302, "text/html",
                               {{"Location", hop.to.toUtf8()},
                                {"Set-Cookie", "guestpass=Code9; Path=/; Domain=.flickr.com"}}));
    }
    // What another host would show, were it reached.
    QVERIFY(m_site.setPage(u"http://evil.example:8080/steal"_s,
                           PageFixtures::setPage({u"/photos/x/1/in/set-4242/"_s})));

    RecordingView view;
    view.addressText = address;
    const RunOutcome outcome = SetDownloader(view).getTheSet();
    const QStringList requests = m_site.requests();
    for (const QString &request : requests)
        QVERIFY2(!request.contains(forbidden), qPrintable(request));
    if (folder.isEmpty()) {
        QCOMPARE(outcome.ending, RunOutcome::Ending::Failed);
        QCOMPARE(view.messages, QStringList{AddressError});
        QVERIFY(QDir(m_sandbox->desktop()).isEmpty());
        return;
    }
    QCOMPARE(outcome.ending, RunOutcome::Ending::Finished);
    QCOMPARE(view.messages,
             QStringList{RunExpectations::completionSentence(folder, photos, address)});
    QCOMPARE(QDir(m_sandbox->desktop() + u'/' + folder + u"/large"_s).count() - 2, uint(photos));
}

QTEST_GUILESS_MAIN(TestRedirects)
#include "tst_redirects.moc"
