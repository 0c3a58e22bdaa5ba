// SPDX-License-Identifier: MIT
#include "classic/classicset.h"
#include "client/runexpectations.h"
#include "fixtures/pagefixtures.h"
#include "fixtures/recordingview.h"
#include "fixtures/sitetestcase.h"
#include "text/settext.h"
#include "text/textfields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;
using RunExpectations::readFile;

// Set pages cut into photo links, page links and the set identifier.
class TestScraping final : public SiteTestCase
{
    Q_OBJECT

private slots:
    void init();
    void pageWithOneLink();
    void setOfTwoPages();
    void setWithoutPaginator();
    void firstSetMarkerWins();
    void latin1ByteKeepsLaterLinks();
    void eachFetchKeepsItsOwnCookieJar();
    void plantedJarLinkIsNotFollowed();
    void failedFetchGivesEmptyLists();

private:
    // Declared before m_set, so it is built before the set that is given it and destroyed after
    // it.
    RecordingView m_view;
    // Rebuilt by init for each test function, so no set carries state from one test into the next.
    std::unique_ptr<ClassicSet> m_set;
};

void TestScraping::init()
{
    SiteTestCase::init();
    // If the sandbox could not be set up, stop here: no jars are prepared and no set is built for
    // a test that has already failed.
    if (QTest::currentTestFailed())
        return;
    // An empty Failed means both jars were made; a null one here would fail every test before any
    // fetch.
    QVERIFY(!ClassicSet::prepareCookieJars());
    // Made in the sandbox: the jars are in its home.
    m_set = std::make_unique<ClassicSet>(m_view);
}

void TestScraping::pageWithOneLink()
{
    const QString address = u"http://www.flickr.com/photos/tester/sets/900/"_s;
    QVERIFY(site().setPage(address, PageFixtures::setPage({u"/photos/tester/1/in/set-900/"_s})));
    const QString links = m_set->getFirstPage(address);
    // Each link comes back followed by a carriage return, the last one included.
    QCOMPARE(links, u"/photos/tester/1/in/set-900/\r"_s);
    // Because of that trailing separator, one link counts as two fields.
    QCOMPARE(CountFields(links, LineEnd), 2);
    QCOMPARE(SetText::extractSet(links), u"900"_s);
}

void TestScraping::setOfTwoPages()
{
    const QString setId = u"72157600000000023"_s;
    const QString links = m_set->getFirstPage(FakeSite::setAddress(setId));
    // 18 photo links on the first page of this set, plus the one field after the last separator.
    QCOMPARE(CountFields(links, LineEnd), 18 + 1);
    QCOMPARE(NthField(links, LineEnd, 1),
             u"/photos/tester/"_s + FakeSite::photoId(setId, 1) + u"/in/set-"_s + setId + u'/');
    QCOMPARE(SetText::extractSet(links), setId);

    // Page 2, then the "next" link to page 2 again.
    const QString page2 = u"/photos/tester/sets/"_s + setId + u"/?page=2"_s;
    // Both links are kept, the duplicate included, and each is ended by a carriage return.
    QCOMPARE(m_set->getPages(FakeSite::setAddress(setId)), page2 + u'\r' + page2 + u'\r');
}

void TestScraping::setWithoutPaginator()
{
    // A set page with no paginator yields an empty string, not a lone separator.
    QCOMPARE(m_set->getPages(FakeSite::setAddress(u"72157600000000004"_s)), QString());
}

void TestScraping::firstSetMarkerWins()
{
    const QString address = u"http://www.flickr.com/photos/tester/sets/901/"_s;
    QVERIFY(site().setPage(address, PageFixtures::setPage({u"/photos/tester/1/in/set-901/"_s,
                                                           u"/photos/tester/2/in/set-555/"_s})));
    // The page links set 901 first and set 555 second; the identifier comes from the first link
    // only.
    QCOMPARE(SetText::extractSet(m_set->getFirstPage(address)), u"901"_s);
}

void TestScraping::latin1ByteKeepsLaterLinks()
{
    // The application runs in a UTF-8 locale; the page is Latin-1.
    QCOMPARE(qgetenv("LC_ALL"), QByteArray("C.UTF-8"));
    const QString address = u"http://www.flickr.com/photos/tester/sets/902/"_s;
    // The title holds one byte that is not valid UTF-8; the link on the next line must still be
    // returned.
    QVERIFY(site().setPage(address,
                           "<a href=\"/photos/tester/1/in/set-902/\" title=\"Caf\xe9\">x</a>\n"
                           "<a href=\"/photos/tester/2/in/set-902/\">y</a>\n"));
    QCOMPARE(m_set->getFirstPage(address),
             u"/photos/tester/1/in/set-902/\r/photos/tester/2/in/set-902/\r"_s);
}

void TestScraping::eachFetchKeepsItsOwnCookieJar()
{
    // The jars used to sit at a fixed name in /tmp, open to other users' links, and in
    // whatever folder the application started from.
    const QString guestPass = u"http://www.flickr.com/gp/12345678@N00/AbCdEf"_s;
    const QString folder = sandbox().home() + u"/.cache/albumhaul"_s;
    const QString pagesJar = folder + u"/pages.cookies"_s;
    const QString pageLinksJar = folder + u"/page-links.cookies"_s;

    const QString links = m_set->getFirstPage(guestPass);
    QCOMPARE(SetText::extractSet(links), u"72157600000000005"_s);
    // Reading the first page writes only the pages jar; the page-links jar is untouched until
    // getPages runs.
    QCOMPARE(readFile(pagesJar).contains("guestpass"), true);
    QCOMPARE(readFile(pageLinksJar).contains("guestpass"), false);

    m_set->getPages(guestPass);
    QCOMPARE(readFile(pageLinksJar).contains("guestpass"), true);

    // Mask 0x0077 covers every group and other permission bit, so the folder must be private, yet
    // its owner must still be able to enter it.
    QCOMPARE(QFileInfo(folder).permissions() & 0x0077, QFileDevice::Permissions());
    QCOMPARE(QFileInfo(folder).permissions() & QFileDevice::ExeOwner, QFileDevice::ExeOwner);
    for (const QString &jar : {pagesJar, pageLinksJar})
        QCOMPARE(QFileInfo(jar).permissions() & 0x0177, QFileDevice::Permissions());
    // The fetches must leave nothing in the folder the test starts in.
    QCOMPARE(QDir(sandbox().workDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

void TestScraping::plantedJarLinkIsNotFollowed()
{
    // A link standing where a jar goes made curl empty the file it pointed at.
    const QString folder = sandbox().home() + u"/.cache/albumhaul"_s;
    QVERIFY(QDir().mkpath(folder));
    const QString victim = sandbox().home() + u"/.profile"_s;
    QFile profile(victim);
    QVERIFY(profile.open(QIODevice::WriteOnly));
    profile.write("export KEEP=1\n");
    profile.close();
    // QFile::link fails when its target name exists, so the jar init made is removed first.
    QFile::remove(folder + u"/pages.cookies"_s);
    // The jar's name now points at the profile.
    QVERIFY(QFile::link(victim, folder + u"/pages.cookies"_s));

    // A run prepares its jars before any fetch, and stops there.
    const Failed failed = ClassicSet::prepareCookieJars();
    QVERIFY(failed);
    QCOMPARE(failed->cause, Failure::Cause::CannotWrite);
    // The file behind the link keeps its bytes.
    QCOMPARE(readFile(victim), QByteArray("export KEEP=1\n"));
}

void TestScraping::failedFetchGivesEmptyLists()
{
    const QString missing = u"http://www.flickr.com/photos/tester/nothing-here/"_s;
    // A page the fake site does not serve is a failed fetch, and both calls give an empty string.
    QCOMPARE(m_set->getFirstPage(missing), QString());
    QCOMPARE(m_set->getPages(missing), QString());
}

// Runs the test slots without a GUI application object.
QTEST_GUILESS_MAIN(TestScraping)
#include "tst_scraping.moc"
