// SPDX-License-Identifier: MIT
// Proves the fake site through real curl over http_proxy, the way the engine will
// reach it: the scrape pipelines find what the catalogue promises, images arrive
// byte for byte, broken transfers break the way curl reports them, and fixture
// pages and the request log are exact.

#include "catalogue/albummedia.h"
#include "client/fakesite.h"
#include "client/sandbox.h"
#include "shell/commandlines.h"
#include "shell/shell.h"

#include <cerrno>
#include <csignal>
#include <memory>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// Set ids of the 2008-style catalogue; the rows below show SetOf23, SetOf37 and SetOf18 holding
// 23, 37 and 18 photos and EmptySet holding none.
const QString SetOf23 = QStringLiteral("72157600000000023");
const QString SetOf37 = QStringLiteral("72157600000000037");
const QString SetOf18 = QStringLiteral("72157600000000018");
const QString EmptySet = QStringLiteral("72157600000000000");
// Upper bound for every child process: runProgram kills a program still running after 20 seconds,
// so a hung curl fails its test instead of hanging the whole run.
constexpr int ProcessTimeoutMs = 20000;

// Outcome of one child process; finished is false when the timeout hit and the process was killed,
// and output holds standard output only.
struct Run
{
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
};

// Runs a program to its end and captures standard output; standard error is forwarded to the
// test's own, so curl's diagnostics reach the log without mixing into output the tests compare
// byte for byte.
Run runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    Run run;
    run.finished = process.waitForFinished(ProcessTimeoutMs);
    if (!run.finished) {
        // Waits again after the kill so the process is reaped before its exit code and remaining
        // output are read below.
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitCode();
    run.output = process.readAllStandardOutput();
    return run;
}

// Reaches the fake site through the proxy variables the Sandbox sets. --silent drops the progress
// meter, and --globoff keeps brackets and braces literal, so an address like ?page=[1-3]&x={a,b}
// is fetched as one URL instead of being expanded into several.
Run curl(const QStringList &arguments)
{
    return runProgram(QStringLiteral("curl"),
                      QStringList{QStringLiteral("--silent"), QStringLiteral("--globoff")} +
                          arguments);
}

// What the application's own scrapes keep of a page, through its own command lines.
QStringList scraped(const QString &commandLine)
{
    // The Shell runs the application's own command line; its result separates lines by carriage
    // returns, and empty pieces are dropped so a page without matches gives an empty list.
    Shell shell;
    shell.Execute(commandLine);
    return shell.Result().split(QLatin1Char('\r'), Qt::SkipEmptyParts);
}

// The same for a page fetched into a file first, as the application fetches one.
QStringList scrapedPage(const QString &address, QString (*linesIn)(const QString &bodyPath))
{
    // The page lands in the current directory, which the Sandbox makes its work dir; a failed
    // fetch gives an empty list, which fails any comparison expecting links.
    const QString body = QDir::currentPath() + QStringLiteral("/page.html");
    if (curl({address, QStringLiteral("-o"), body}).exitCode != 0)
        return {};
    return scraped(linesIn(body));
}

// For example setId 72157600000000023 and page 2 give
// /photos/tester/sets/72157600000000023/?page=2, the form the paginator links take.
QString relativePageLink(const QString &setId, int page)
{
    return QStringLiteral("/photos/tester/sets/") + setId + QStringLiteral("/?page=") +
           QString::number(page);
}

// Keeps order and duplicates, since a paginator links the same page twice, as prev and as a number
// or as a number and next.
QStringList pageLinks(const QString &setId, const QList<int> &pages)
{
    QStringList links;
    for (const int page : pages)
        links.append(relativePageLink(setId, page));
    return links;
}

// Photo links for positions first to last, both included, in position order.
QStringList photoLinks(const QString &setId, int first, int last)
{
    QStringList links;
    for (int k = first; k <= last; ++k)
        links.append(FakeSite::photoLink(setId, k));
    return links;
}

// A missing or unreadable file reads as empty, so the test fails at the comparison that follows
// rather than here.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An image of the live host whose secret carries a marker, e.g. "large429".
QString liveImage(const QString &marker, const QString &suffix)
{
    // The marker goes between the secret and the size suffix: marker large429 with suffix b ends
    // the name in ab12cd34ef-large429_b.jpg.
    return QStringLiteral("https://live.staticflickr.com/65535/5999000001001_ab12cd34ef-") +
           marker + QLatin1Char('_') + suffix + QStringLiteral(".jpg");
}

// Collects capture group 1 of each non-overlapping match in document order, so callers compare
// both the links found and their sequence.
QStringList matches(const QByteArray &text, const QString &pattern)
{
    QStringList found;
    QRegularExpressionMatchIterator it =
        QRegularExpression(pattern).globalMatch(QString::fromUtf8(text));
    while (it.hasNext())
        found.append(it.next().captured(1));
    return found;
}

// The photo links of an album page's cards, "/photos/tester/ID/in/album-A".
QStringList albumCardLinks(const QString &albumId, int first, int last)
{
    QStringList links;
    for (int k = first; k <= last; ++k)
        links.append(QStringLiteral("/photos/tester/") + FakeSite::albumPhotoId(albumId, k) +
                     QStringLiteral("/in/album-") + albumId);
    return links;
}

// A flickr.photosets.getPhotos call with the site key and owner NSID the fake accepts. more is
// appended verbatim and so must start with '&'; tests spoil one part of the returned string by
// replacing it.
QString apiQuery(const QString &albumId, const QString &more)
{
    return QStringLiteral(
               "https://api.flickr.com/services/rest/?method=flickr.photosets.getPhotos&api_key=") +
           FakeSite::siteKey() + QStringLiteral("&photoset_id=") + albumId +
           QStringLiteral("&user_id=") + FakeSite::ownerNsid() +
           QStringLiteral("&format=json&nojsoncallback=1") + more;
}

// Finds a header in a curl -D dump by case-insensitive name and returns its trimmed value, the
// first match winning. Splitting on '\n' leaves a '\r' at each line's end, which trimmed()
// removes. A missing header gives an empty array.
QByteArray headerValue(const QByteArray &head, const QByteArray &name)
{
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

bool processExists(qint64 pid)
{
    // Signal 0 only probes for the process; kill failing with any error other than ESRCH, such as
    // EPERM, still means a process with that id exists.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

} // namespace

// Every test talks to one FakeSite started for the whole run, with a fresh Sandbox around each
// test that points the proxy variables and the CA bundle at it and gives a home and work dir of
// its own.
class TestFakeSite final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void setPagesScrapeToTheirPhotosAndPages_data();
    void setPagesScrapeToTheirPhotosAndPages();
    void photoPageShowsOneMainImage_data();
    void photoPageShowsOneMainImage();
    void photoIdsAndFileNamesAreDistinctAcrossSets();
    void otherAddressesAnswerAsTheServiceWould_data();
    void otherAddressesAnswerAsTheServiceWould();
    void guestPassRedirectsToSetWithCookie();

    void imagesArriveByteForByte_data();
    void imagesArriveByteForByte();
    void markersBreakTheirVariant_data();
    void markersBreakTheirVariant();
    void stallIsCutBySpeedLimit_data();
    void stallIsCutBySpeedLimit();
    void stalledConnectionDoesNotBlockOthers_data();
    void stalledConnectionDoesNotBlockOthers();

    void fixturePagesAreServedExactly_data();
    void fixturePagesAreServedExactly();
    void httpsFixturesCarryTheirHeaders_data();
    void httpsFixturesCarryTheirHeaders();
    void requestLogRecordsAbsoluteAddresses();
    void pagesThatCannotBeServedAreRefused();

    void httpsNeedsTheTestAuthority_data();
    void httpsNeedsTheTestAuthority();
    void connectionsAreKeptAlive_data();
    void connectionsAreKeptAlive();
    void tunnelsLeadToPort443Only();
    void latencyDelaysEveryAnswer();
    void requestIsLoggedAsItArrives();

    void albumPagesShowWhatTheirModeAllows_data();
    void albumPagesShowWhatTheirModeAllows();
    void expiringKeyIsHandedOutOnce();
    void apiAnswersAsTheServiceDoes_data();
    void apiAnswersAsTheServiceDoes();
    void redirectsLeadToTodaysAddresses_data();
    void redirectsLeadToTodaysAddresses();
    void guestPassOpensItsAlbum();
    void liveImageMarkersBreakTheirSize_data();
    void liveImageMarkersBreakTheirSize();
    void endlessAnswersNeverEnd_data();
    void endlessAnswersNeverEnd();
    void namesMatchTheLibrary_data();
    void namesMatchTheLibrary();

    void listingNamesVideosUnlessPhotosAreAsked_data();
    void listingNamesVideosUnlessPhotosAreAsked();
    void streamCallAnswersAsTheServiceDoes_data();
    void streamCallAnswersAsTheServiceDoes();
    void streamsArriveAsTheirKindSays_data();
    void streamsArriveAsTheirKindSays();
    void largerSizesArePerPhoto_data();
    void largerSizesArePerPhoto();
    void extrasComeInRealShapes();
    void albumDataCountsPhotosAndVideosApart();

    void sandboxIsolatesAndRestores_data();
    void sandboxIsolatesAndRestores();
    void stopLeavesNoProcess();
    void lifetimeEndsForgottenServer();

private:
    // Started once in initTestCase and never restarted; tests add fixtures to it and clear its
    // request log instead.
    FakeSite m_site;
    // Made in init and dropped in cleanup, so each test starts with its own sandbox; tests that
    // build their own sandbox or check the bare environment reset it themselves.
    std::unique_ptr<Sandbox> m_sandbox;
};

void TestFakeSite::initTestCase()
{
    // A failure here ends the test case, since no test can run without the server.
    QVERIFY(m_site.start());
    QVERIFY(m_site.port() != 0);
}

void TestFakeSite::init()
{
    // An invalid sandbox fails the test before any curl runs without its environment.
    m_sandbox = std::make_unique<Sandbox>(m_site);
    QVERIFY(m_sandbox->isValid());
}

void TestFakeSite::cleanup()
{
    // Dropping the sandbox restores HOME, the working directory and the proxy variables, as
    // sandboxIsolatesAndRestores checks, so no test leaks its environment into the next.
    m_sandbox.reset();
}

void TestFakeSite::setPagesScrapeToTheirPhotosAndPages_data()
{
    // Each row names a set and a page to fetch, then the photo links and page links the
    // application's scrapes must find on it.
    QTest::addColumn<QString>("setId");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("photos");
    QTest::addColumn<QStringList>("pages");

    // Page links in page order: prev, the numbers, next; the current page is no link.
    QTest::newRow("23 photos, page 1")
        << SetOf23 << 1 << photoLinks(SetOf23, 1, 18) << pageLinks(SetOf23, {2, 2});
    // 23 photos at 18 a page: page 2 holds photos 19 to 23 and links page 1 twice, as prev and as
    // its number.
    QTest::newRow("23 photos, page 2")
        << SetOf23 << 2 << photoLinks(SetOf23, 19, 23) << pageLinks(SetOf23, {1, 1});
    // 37 photos make three pages; page 1 links 2 and 3 by number and 2 again as next.
    QTest::newRow("37 photos, page 1")
        << SetOf37 << 1 << photoLinks(SetOf37, 1, 18) << pageLinks(SetOf37, {2, 3, 2});
    // The middle page links 1 as prev and number, and 3 as number and next; its own 18 photos are
    // 19 to 36.
    QTest::newRow("37 photos, page 2")
        << SetOf37 << 2 << photoLinks(SetOf37, 19, 36) << pageLinks(SetOf37, {1, 1, 3, 3});
    // Exactly 18 photos fill one page, so no paginator is drawn at all.
    QTest::newRow("18 photos, no paginator")
        << SetOf18 << 1 << photoLinks(SetOf18, 1, 18) << QStringList();
    QTest::newRow("empty set") << EmptySet << 1 << QStringList() << QStringList();
}

void TestFakeSite::setPagesScrapeToTheirPhotosAndPages()
{
    QFETCH(QString, setId);
    QFETCH(int, page);
    QFETCH(QStringList, photos);
    QFETCH(QStringList, pages);

    // Page 1 is fetched at the bare set address, as the application starts, not at ?page=1.
    const QString address =
        page == 1 ? FakeSite::setAddress(setId) : FakeSite::setPageAddress(setId, page);
    // Both lists come from the application's own command lines run on the downloaded page, so
    // markup the scrapes cannot read fails here.
    QCOMPARE(scrapedPage(address, CommandLines::photoLinksIn), photos);
    QCOMPARE(scrapedPage(address, CommandLines::pageLinksIn), pages);

    // The raw markup is also checked for what the scrapes ignore: the buddyicons image, and the
    // paginator block, present exactly when page links are expected and marking the current page
    // with a span.
    const QByteArray html = curl({address}).output;
    QVERIFY(html.contains("buddyicons"));
    QCOMPARE(html.contains("<div class=\"Paginator\">"), !pages.isEmpty());
    if (!pages.isEmpty())
        QVERIFY(html.contains(
            QByteArray("<span class=\"this-page\">" + QByteArray::number(page) + "</span>")));
}

void TestFakeSite::photoPageShowsOneMainImage_data()
{
    QTest::addColumn<QString>("setId");
    QTest::addColumn<int>("k");

    // The first, a middle and the last of the 23 photos, so both ends of the range are served.
    QTest::newRow("first photo") << SetOf23 << 1;
    QTest::newRow("middle photo") << SetOf23 << 12;
    QTest::newRow("last photo") << SetOf23 << 23;
}

void TestFakeSite::photoPageShowsOneMainImage()
{
    QFETCH(QString, setId);
    QFETCH(int, k);

    const QString address = FakeSite::photoPageAddress(setId, k);
    // Exactly one image address must come out of the scrape, whatever other images the page
    // carries.
    QCOMPARE(scrapedPage(address, CommandLines::imageAddressesIn),
             QStringList{FakeSite::imageAddress(setId, k)});

    const QByteArray html = curl({address}).output;
    QVERIFY(html.contains("buddyicons"));
    QVERIFY(html.contains("_s.jpg"));
}

// Gathers photo ids and both file names for every photo of three sets; any collision within or
// across sets leaves a QSet smaller than the count, one id and two names per photo.
void TestFakeSite::photoIdsAndFileNamesAreDistinctAcrossSets()
{
    QSet<QString> ids;
    QSet<QString> names;
    int photos = 0;
    // The third id shares its last three digits with SetOf23, so ids and names must differ even
    // for sets whose ids end alike.
    for (const QString &setId : {SetOf23, SetOf37, QStringLiteral("72157600000001023")}) {
        // photos counts each photo visited and is the size ids must reach.
        for (int k = 1; k <= FakeSite::photoCount(setId); ++k, ++photos) {
            ids.insert(FakeSite::photoId(setId, k));
            names.insert(FakeSite::largeFileName(setId, k));
            names.insert(FakeSite::mediumFileName(setId, k));
        }
    }
    QCOMPARE(ids.size(), photos);
    QCOMPARE(names.size(), 2 * photos);
}

void TestFakeSite::otherAddressesAnswerAsTheServiceWould_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("bodyHolds");

    // Each row gives an address, the status curl reports and a piece the body must hold.
    QTest::newRow("home page") << QStringLiteral("http://www.flickr.com/") << 200
                               << QByteArray(
                                      "http://farm9.static.flickr.com/home/homepage_hero.jpg");
    QTest::newRow("unknown page") << QStringLiteral("http://www.flickr.com/no/such/page") << 404
                                  << QByteArray("Page Not Found");
    // SetOf23 has two pages, so page 3 lies past the end.
    QTest::newRow("page after the last")
        << FakeSite::setPageAddress(SetOf23, 3) << 404 << QByteArray("Not Found");
    // Photo 24 is one past the 23 the set holds.
    QTest::newRow("photo outside its set")
        << FakeSite::photoPageAddress(SetOf23, 24) << 404 << QByteArray("Not Found");
    // A set address without its trailing slash gets a 301, not the page.
    QTest::newRow("set without slash")
        << QStringLiteral("http://www.flickr.com/photos/tester/sets/") + SetOf23 << 301
        << QByteArray("moved");
    // A path on an image host that is not a .jpg gets a 404 page.
    QTest::newRow("not an image") << QStringLiteral("http://farm2.static.flickr.com/1/1_a.gif")
                                  << 404 << QByteArray("404 Not Found");
    // A host the fake does not serve gets a 502 Bad Gateway page.
    QTest::newRow("unknown host") << QStringLiteral("http://example.org/") << 502
                                  << QByteArray("Bad Gateway");
}

void TestFakeSite::otherAddressesAnswerAsTheServiceWould()
{
    QFETCH(QString, address);
    QFETCH(int, status);
    QFETCH(QByteArray, bodyHolds);

    const QString body = QDir(m_sandbox->workDir()).filePath(QStringLiteral("body"));
    // -o sends the body to a file while -w prints the status to stdout, so one run gives both;
    // without --fail curl exits 0 even for 404 or 502.
    const Run run = curl({QStringLiteral("-o"), body, QStringLiteral("-w"),
                          QStringLiteral("%{http_code}"), address});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.output.toInt(), status);
    const QByteArray html = readFile(body);
    QVERIFY2(html.contains(bodyHolds), html.constData());
    // Error answers must be full HTML pages of over 100 bytes, not a bare status line.
    if (status >= 400)
        QVERIFY(html.size() > 100);
}

void TestFakeSite::guestPassRedirectsToSetWithCookie()
{
    // Cleared first so the comparison at the end sees only this test's requests.
    m_site.clearRequests();
    const QString guestPass = QStringLiteral("http://www.flickr.com/gp/tester/Q1w2E3");
    const QString jar = QDir(m_sandbox->workDir()).filePath(QStringLiteral("jar.txt"));
    // -L follows the redirect, -c saves the cookies the fake sets, and %{url_effective} prints
    // where the chain ended.
    const Run run = curl({QStringLiteral("-L"), QStringLiteral("-c"), jar, QStringLiteral("-o"),
                          QStringLiteral("/dev/null"), QStringLiteral("-w"),
                          QStringLiteral("%{url_effective}"), guestPass});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.output),
             FakeSite::setAddress(QStringLiteral("72157600000000005")));

    const QByteArray cookies = readFile(jar);
    QVERIFY2(cookies.contains(".flickr.com") && cookies.contains("guestpass"), cookies.constData());
    // Two GETs and no CONNECT: over plain http the proxy sees each absolute address, both hops
    // logged in order.
    QCOMPARE(m_site.requests(),
             (QStringList{QStringLiteral("GET ") + guestPass,
                          QStringLiteral("GET ") + QString::fromUtf8(run.output)}));
}

void TestFakeSite::imagesArriveByteForByte_data()
{
    QTest::addColumn<QString>("address");

    QTest::newRow("main image with query") << FakeSite::imageAddress(SetOf23, 7);
    QTest::newRow("large image") << FakeSite::largeImageAddress(SetOf23, 7);
    // Any farm number and path is served, not only addresses the catalogue names.
    QTest::newRow("any farm, any path")
        << QStringLiteral("http://farm7.static.flickr.com/99/some_thing_m.jpg");
}

void TestFakeSite::imagesArriveByteForByte()
{
    QFETCH(QString, address);

    // --fail turns an HTTP error into a nonzero exit, so an error page cannot pass for image
    // bytes.
    const Run run = curl({QStringLiteral("--fail"), address});
    QCOMPARE(run.exitCode, 0);
    // imageBytes gives the expected body from the address alone; the checks after it keep that
    // body a real JPEG, from its start marker to its end marker, of over 1000 bytes.
    const QByteArray expected = FakeSite::imageBytes(address);
    QCOMPARE(run.output, expected);
    QVERIFY(expected.startsWith("\xFF\xD8\xFF\xE0"));
    QVERIFY(expected.endsWith("\xFF\xD9"));
    QVERIFY(expected.size() > 1000);
}

void TestFakeSite::markersBreakTheirVariant_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("curlExit");
    // -1: an HTML page of over 100 bytes.
    QTest::addColumn<int>("size");

    // Markers are read from the file name: in these rows large markers act on the _b size and
    // medium markers on the unsuffixed and _m sizes, and one name may carry markers for both.
    QTest::newRow("large404 on large")
        << QStringLiteral("2001_ab12-large404-medium404_b.jpg") << 404 << 0 << -1;
    QTest::newRow("large404 spares medium")
        << QStringLiteral("2001_ab12-large404.jpg") << 200 << 0 << 2048;
    QTest::newRow("medium404 spares large")
        << QStringLiteral("2001_ab12-medium404_b.jpg") << 200 << 0 << 2048;
    QTest::newRow("medium404 on thumbnail")
        << QStringLiteral("2001_ab12-medium404_m.jpg") << 404 << 0 << -1;
    QTest::newRow("medium500") << QStringLiteral("2001_ab12-medium500.jpg") << 500 << 0 << -1;
    // A number after the size word cuts the image to that many bytes while the status stays 200:
    // large4 on _b gives 4 bytes, medium5 without suffix gives 5.
    QTest::newRow("large4") << QStringLiteral("2001_ab12-large4_b.jpg") << 200 << 0 << 4;
    QTest::newRow("medium5") << QStringLiteral("2001_ab12-medium5.jpg") << 200 << 0 << 5;
    // curl: partial file
    QTest::newRow("mediumshort") << QStringLiteral("2001_ab12-mediumshort.jpg") << 200 << 18
                                 << 1000;
}

void TestFakeSite::markersBreakTheirVariant()
{
    QFETCH(QString, fileName);
    QFETCH(int, status);
    QFETCH(int, curlExit);
    QFETCH(int, size);

    const QString path = QDir(m_sandbox->workDir()).filePath(QStringLiteral("image.jpg"));
    // No --fail, so error bodies are still written to the file for the checks below.
    const Run run =
        curl({QStringLiteral("-o"), path, QStringLiteral("-w"), QStringLiteral("%{http_code}"),
              QStringLiteral("http://farm3.static.flickr.com/1234/") + fileName});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, curlExit);
    QCOMPARE(run.output.toInt(), status);
    const QByteArray body = readFile(path);
    // Error answers are checked by shape only, as HTML of over 100 bytes, never by exact length.
    if (size < 0) {
        QVERIFY(body.size() > 100);
        QVERIFY(body.contains("<html>"));
    } else {
        QCOMPARE(body.size(), size);
    }
}

void TestFakeSite::stallIsCutBySpeedLimit_data()
{
    QTest::addColumn<QString>("address");

    QTest::newRow("stall marker") << QStringLiteral(
        "http://farm4.static.flickr.com/1/2001_ab12-mediumstall.jpg");
    QTest::newRow("stall path on the web host")
        << QStringLiteral("http://www.flickr.com/stall/photos/tester/");
}

void TestFakeSite::stallIsCutBySpeedLimit()
{
    QFETCH(QString, address);

    // curl aborts once fewer than 1 byte a second arrives for 3 seconds; the checks below expect
    // some bytes, fewer than 4096, before the answer stalls.
    const Run run = curl({QStringLiteral("--speed-limit"), QStringLiteral("1"),
                          QStringLiteral("--speed-time"), QStringLiteral("3"), address});
    QVERIFY2(run.finished, "curl did not give up on the stall");
    // curl: operation timed out
    QCOMPARE(run.exitCode, 28);
    QVERIFY(!run.output.isEmpty());
    QVERIFY(run.output.size() < 4096);
}

void TestFakeSite::stalledConnectionDoesNotBlockOthers_data()
{
    QTest::addColumn<QString>("stalled");

    QTest::newRow("stall") << QStringLiteral(
        "http://farm4.static.flickr.com/1/2002_cd34-largestall_b.jpg");
    QTest::newRow("trickle") << liveImage(QStringLiteral("mediumtrickle"), QStringLiteral("z"));
    // Read slowly, so the server's send buffer fills and it must wait for the client.
    QTest::newRow("endless") << liveImage(QStringLiteral("largeendless"), QStringLiteral("b"));
}

void TestFakeSite::stalledConnectionDoesNotBlockOthers()
{
    QFETCH(QString, stalled);

    m_site.clearRequests();
    // A separate curl, not waited for, holds one connection on the slow answer while the other
    // fetches run.
    QProcess staller;
    // --max-time 60 bounds the staller's life whatever happens to the checks below.
    staller.start(QStringLiteral("curl"),
                  {QStringLiteral("--silent"), QStringLiteral("--max-time"), QStringLiteral("60"),
                   QStringLiteral("--limit-rate"), QStringLiteral("20k"), QStringLiteral("-o"),
                   QStringLiteral("/dev/null"), stalled});
    QVERIFY(staller.waitForStarted());
    // Waits until the server has logged the staller's GET, so the other fetches surely overlap it;
    // the log is written as a request arrives, as requestIsLoggedAsItArrives checks.
    QTRY_VERIFY_WITH_TIMEOUT(m_site.requests().contains(QStringLiteral("GET ") + stalled), 10000);

    // One plain-http set page and one album page through the https tunnel; each must finish within
    // 10 seconds and hold a card link.
    for (const QString &other :
         {FakeSite::setAddress(SetOf23), FakeSite::albumAddress(FakeSite::albumId(0, 3))}) {
        const Run run = curl({QStringLiteral("--max-time"), QStringLiteral("10"), other});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.output.contains("/in/"));
    }
    // The staller must still be running, so the others were served alongside it and not after it
    // ended.
    QCOMPARE(staller.state(), QProcess::Running);

    staller.kill();
    QVERIFY(staller.waitForFinished());
}

void TestFakeSite::fixturePagesAreServedExactly_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");

    // The explicit length keeps the bytes after the embedded NUL; shell metacharacters, a lone
    // Latin-1 byte, quotes, glob patterns, a path climb, a backslash and CR LF must all come back
    // unchanged.
    const QByteArray hostile("<a href=\"/photos/x/1/in/set-`touch x`;$(touch y)/\">\xE9t\xE9 "
                             "'\"'[1-3]{a,b}../..\\\0\r\n",
                             64);
    QTest::newRow("hostile bytes") << QStringLiteral("http://www.flickr.com/photos/tester/sets/1/")
                                   << hostile << 200 << QByteArray("text/html");
    // A fixture wins over the built-in page at the same address, and its content type is sent as
    // given, charset included.
    QTest::newRow("overrides a built-in set page")
        << FakeSite::setAddress(SetOf23) << QByteArray("<p>mine</p>") << 200
        << QByteArray("text/html; charset=ISO-8859-1");
    // Glob characters in a fixture address must match literally, which the --globoff in curl makes
    // possible.
    QTest::newRow("query with glob characters")
        << QStringLiteral("http://www.flickr.com/photos/tester/sets/9/?page=[1-3]&x={a,b}")
        << QByteArray("globbed") << 200 << QByteArray("text/plain");
    QTest::newRow("error status") << QStringLiteral("http://www.flickr.com/photos/tester/gone/")
                                  << QByteArray("<html>gone</html>") << 410
                                  << QByteArray("text/html");
    // Fixtures override the image hosts too, here a name whose marker would otherwise give a 404.
    QTest::newRow("image host") << QStringLiteral(
                                       "http://farm5.static.flickr.com/1/3_x-medium404.jpg")
                                << QByteArray("\xFF\xD8tiny", 6) << 200 << QByteArray("image/jpeg");
    // An empty body is served with status 200, not taken for a missing fixture.
    QTest::newRow("empty body") << QStringLiteral("http://www.flickr.com/empty") << QByteArray()
                                << 200 << QByteArray("text/html");
}

void TestFakeSite::fixturePagesAreServedExactly()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);

    // Added while the server runs, as every test does.
    QVERIFY(m_site.setPage(address, body, status, contentType));
    const QString path = QDir(m_sandbox->workDir()).filePath(QStringLiteral("page"));
    const Run run = curl({QStringLiteral("-o"), path, QStringLiteral("-w"),
                          QStringLiteral("%{http_code} %{content_type}"), address});
    QCOMPARE(run.exitCode, 0);
    // Status and content type are compared as one string from -w, and the body file byte for byte.
    QCOMPARE(run.output, QByteArray(QByteArray::number(status) + ' ' + contentType));
    QCOMPARE(readFile(path), body);
}

void TestFakeSite::httpsFixturesCarryTheirHeaders_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("status");
    QTest::addColumn<FakeSite::Headers>("headers");

    // A fixture on an https album address is served inside the tunnel with its status and extra
    // headers.
    QTest::newRow("overrides an album page")
        << FakeSite::albumAddress(FakeSite::albumId(0, 5)) << 302
        << FakeSite::Headers{{"Location", "https://www.flickr.com/photos/tester/albums/1"},
                             {"Set-Cookie", "a=b; Path=/; Secure"}};
    QTest::newRow("an image, rate limited")
        << FakeSite::albumImageAddress(FakeSite::albumId(0, 5), 1, QStringLiteral("b")) << 429
        << FakeSite::Headers{{"Retry-After", "7"}};
    // Fixtures may name hosts the built-in site does not know at all.
    QTest::newRow("a host of the fixtures' own")
        << QStringLiteral("https://photos.example/a?b=c") << 200 << FakeSite::Headers();
}

void TestFakeSite::httpsFixturesCarryTheirHeaders()
{
    QFETCH(QString, address);
    QFETCH(int, status);
    QFETCH(FakeSite::Headers, headers);

    QVERIFY(m_site.setPage(address, "fixture", status, "text/plain", headers));
    const QString head = QDir(m_sandbox->workDir()).filePath(QStringLiteral("head"));
    // -D dumps the response headers to a file while the body goes to stdout, followed by the
    // status from -w.
    const Run run = curl({QStringLiteral("-D"), head, QStringLiteral("-w"),
                          QStringLiteral(" %{http_code}"), address});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.output, "fixture " + QByteArray::number(status));
    // Each header the fixture set must come back with the same value; other headers are not
    // checked.
    for (const auto &[name, value] : headers)
        QCOMPARE(headerValue(readFile(head), name), value);
}

void TestFakeSite::pagesThatCannotBeServedAreRefused()
{
    // Only absolute http and https addresses with a host are accepted; the calls try a path alone,
    // a missing scheme, ftp and an empty host.
    QVERIFY(!m_site.setPage(QStringLiteral("/photos/tester/sets/9/"), "relative"));
    QVERIFY(!m_site.setPage(QStringLiteral("www.flickr.com/photos/tester/sets/9/"), "no scheme"));
    QVERIFY(!m_site.setPage(QStringLiteral("ftp://www.flickr.com/a"), "another scheme"));
    QVERIFY(!m_site.setPage(QStringLiteral("http:///photos/"), "no host"));
    // A FakeSite never started refuses as well, even for a valid address.
    FakeSite notStarted;
    QVERIFY(!notStarted.setPage(FakeSite::setAddress(SetOf23), "nowhere to go"));
}

void TestFakeSite::requestLogRecordsAbsoluteAddresses()
{
    m_site.clearRequests();
    QVERIFY(m_site.requests().isEmpty());

    const QString page = FakeSite::setPageAddress(SetOf23, 2);
    const QString image = FakeSite::imageAddress(SetOf23, 19);
    QCOMPARE(curl({page}).exitCode, 0);
    QCOMPARE(curl({image}).exitCode, 0);

    // Origin form, straight to the server: the Host header decides the route.
    const QString originForm = QStringLiteral("http://127.0.0.1:") +
                               QString::number(m_site.port()) +
                               QStringLiteral("/photos/tester/sets/") + SetOf18 + QLatin1Char('/');
    const Run direct = curl({QStringLiteral("--noproxy"), QStringLiteral("*"), QStringLiteral("-H"),
                             QStringLiteral("Host: www.flickr.com"), originForm});
    QCOMPARE(direct.exitCode, 0);
    QVERIFY(direct.output.contains(FakeSite::photoLink(SetOf18, 18).toUtf8()));

    // The direct request is logged under the absolute set address built from its Host header and
    // path, the same entry a proxied request would make.
    QCOMPARE(m_site.requests(),
             (QStringList{QStringLiteral("GET ") + page, QStringLiteral("GET ") + image,
                          QStringLiteral("GET ") + FakeSite::setAddress(SetOf18)}));
    // Clearing a log that holds entries must empty it too, not only a fresh one.
    m_site.clearRequests();
    QVERIFY(m_site.requests().isEmpty());
}

void TestFakeSite::httpsNeedsTheTestAuthority_data()
{
    QTest::addColumn<bool>("trustTheFake");
    QTest::addColumn<int>("curlExit");

    QTest::newRow("its own authority") << true << 0;
    // curl: peer certificate cannot be authenticated
    QTest::newRow("another fake's authority") << false << 60;
}

void TestFakeSite::httpsNeedsTheTestAuthority()
{
    QFETCH(bool, trustTheFake);
    QFETCH(int, curlExit);

    // A second FakeSite whose certificate authority the sandboxed site's certificate does not
    // chain to, as the expected exit 60 shows.
    FakeSite other;
    QVERIFY(other.start());
    QVERIFY(QFileInfo(m_site.caBundle()).isFile());
    // The sandbox exports the site's CA bundle in CURL_CA_BUNDLE, so plain curl calls in the other
    // tests trust it; --cacert below overrides it per call.
    QCOMPARE(qgetenv("CURL_CA_BUNDLE"), QFile::encodeName(m_site.caBundle()));

    const QString address = FakeSite::albumAddress(FakeSite::albumId(0, 3));
    const Run run =
        curl({QStringLiteral("--cacert"), trustTheFake ? m_site.caBundle() : other.caBundle(),
              QStringLiteral("-w"), QStringLiteral("%{http_code}"), QStringLiteral("-o"),
              QStringLiteral("/dev/null"), address});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, curlExit);
    // When verification fails no answer exists, and curl prints 000 for the status.
    QCOMPARE(run.output, trustTheFake ? QByteArray("200") : QByteArray("000"));
}

void TestFakeSite::connectionsAreKeptAlive_data()
{
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QStringList>("extraArguments");
    QTest::addColumn<QByteArray>("connects");

    // Album addresses are https, so curl reaches them through a CONNECT tunnel to the proxy.
    const QString album = FakeSite::albumAddress(FakeSite::albumId(0, 150));
    // Expected %{num_connects} per transfer, each followed by a space: 1 for the first transfer, 0
    // when the second reuses its connection.
    QTest::newRow("https tunnel") << QStringList{album, album + QStringLiteral("/page2")}
                                  << QStringList() << QByteArray("1 0 ");
    QTest::newRow("plain http") << QStringList{FakeSite::setAddress(SetOf23),
                                               FakeSite::setPageAddress(SetOf23, 2)}
                                << QStringList() << QByteArray("1 0 ");
    QTest::newRow("images in a tunnel")
        << QStringList{FakeSite::albumImageAddress(FakeSite::albumId(0, 3), 1, QStringLiteral("b")),
                       FakeSite::albumImageAddress(FakeSite::albumId(0, 3), 2, QStringLiteral("b"))}
        << QStringList() << QByteArray("1 0 ");
    // Connection: close makes the server close after each answer, so the second transfer connects
    // anew.
    QTest::newRow("client asks to close")
        << QStringList{album, album + QStringLiteral("/page2")}
        << QStringList{QStringLiteral("-H"), QStringLiteral("Connection: close")}
        << QByteArray("1 1 ");
}

void TestFakeSite::connectionsAreKeptAlive()
{
    QFETCH(QStringList, addresses);
    QFETCH(QStringList, extraArguments);
    QFETCH(QByteArray, connects);

    m_site.clearRequests();
    // One -o /dev/null per address and -w after each transfer, so two transfers on one connection
    // print 1 0 with trailing space.
    const Run run = curl(extraArguments +
                         QStringList{QStringLiteral("-w"), QStringLiteral("%{num_connects} "),
                                     QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                     QStringLiteral("-o"), QStringLiteral("/dev/null")} +
                         addresses);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.output, connects);

    QStringList expected;
    for (const QString &address : addresses)
        expected.append(QStringLiteral("GET ") + address);
    // pageRequests holds the GETs alone, so what requests holds beyond them counts the tunnels:
    // one when the connection is reused, two when the client closed it, none over plain http.
    QCOMPARE(m_site.pageRequests(), expected);
    const qsizetype tunnels = m_site.requests().size() - expected.size();
    if (addresses.first().startsWith(QStringLiteral("https:")))
        QCOMPARE(tunnels, connects == "1 0 " ? 1 : 2);
    else
        QCOMPARE(tunnels, 0);
}

void TestFakeSite::tunnelsLeadToPort443Only()
{
    m_site.clearRequests();
    // %{http_connect} prints the proxy's answer to CONNECT, here 403 for a port other than 443;
    // the refused tunnel is logged all the same.
    const Run run = curl({QStringLiteral("-w"), QStringLiteral("%{http_connect}"),
                          QStringLiteral("https://www.flickr.com:8443/photos/tester/")});
    // curl: failure receiving network data (the proxy refused the tunnel)
    QCOMPARE(run.exitCode, 56);
    QCOMPARE(run.output, QByteArray("403"));
    QCOMPARE(m_site.requests(), QStringList{QStringLiteral("CONNECT www.flickr.com:8443")});

    // A tunnel to a host the fake does not serve opens, and what is asked in it fails.
    const Run unknown =
        curl({QStringLiteral("-w"), QStringLiteral("%{http_code}"), QStringLiteral("-o"),
              QStringLiteral("/dev/null"), QStringLiteral("https://localhost/")});
    QCOMPARE(unknown.exitCode, 0);
    QCOMPARE(unknown.output, QByteArray("502"));
}

void TestFakeSite::latencyDelaysEveryAnswer()
{
    constexpr int LatencyMs = 400;
    FakeSite slow;
    slow.setLatencyMs(LatencyMs);
    QVERIFY(slow.start());
    // This local Sandbox points the proxy variables at the slow site instead of m_site until the
    // test ends.
    const Sandbox sandbox(slow);

    QElapsedTimer timer;
    timer.start();
    // The tunnel's answer and the page's each wait.
    const Run run = curl({QStringLiteral("-o"), QStringLiteral("/dev/null"),
                          FakeSite::albumAddress(FakeSite::albumId(0, 1))});
    QCOMPARE(run.exitCode, 0);
    // Two waits of 400 ms give a floor of 800 ms; the elapsed time is printed on failure.
    QVERIFY2(timer.elapsed() >= 2 * LatencyMs, QByteArray::number(timer.elapsed()).constData());
}

// A test may act on a request while its answer is still held back.
void TestFakeSite::requestIsLoggedAsItArrives()
{
    FakeSite slow;
    // A minute of latency far outlasts curl's 2-second limit, so the request never gets an answer.
    slow.setLatencyMs(60000);
    QVERIFY(slow.start());
    const Sandbox sandbox(slow);
    const QString address = FakeSite::setAddress(SetOf23);
    // curl: operation timed out, long before any answer
    QCOMPARE(curl({QStringLiteral("--max-time"), QStringLiteral("2"), address}).exitCode, 28);
    // The GET is in the log though no answer was sent, because logging happens on arrival, before
    // the delay.
    QCOMPARE(slow.requests(), QStringList{QStringLiteral("GET ") + address});
}

void TestFakeSite::albumPagesShowWhatTheirModeAllows_data()
{
    // Each row gives an address, a cookie to send or none, the status, and the card links and
    // paginator links the page must carry.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("cookie");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<QStringList>("pageLinks");

    // In these rows the first argument of albumId selects the kind the row names say (0 public, 1
    // partial page, 2 Guest Pass only, 4 refused by the API) and the second the photo count, which
    // also ends the id, as the photoCount check shows.
    const QString of150 = FakeSite::albumId(0, 150);
    const QString pages150 =
        QStringLiteral("/photos/tester/albums/") + of150 + QStringLiteral("/page");
    // 150 photos at 100 a page: page 1 shows cards 1 to 100 and links page1, page2, and page2/
    // again with a trailing slash.
    QTest::newRow("150 public, page 1")
        << FakeSite::albumAddress(of150) << QString() << 200 << albumCardLinks(of150, 1, 100)
        << QStringList{pages150 + QLatin1Char('1'), pages150 + QLatin1Char('2'),
                       pages150 + QStringLiteral("2/")};
    // The old /sets/ word still opens an album; page 2 shows cards 101 to 150 and links both
    // pages.
    QTest::newRow("150 public, page 2 by the old word")
        << QStringLiteral("https://www.flickr.com/photos/tester/sets/") + of150 +
               QStringLiteral("/page2/")
        << QString() << 200 << albumCardLinks(of150, 101, 150)
        << QStringList{pages150 + QLatin1Char('1'), pages150 + QLatin1Char('2')};
    // Only two pages exist, so page3 gets a 404.
    QTest::newRow("page after the last") << FakeSite::albumAddress(of150) + QStringLiteral("/page3")
                                         << QString() << 404 << QStringList() << QStringList();

    const QString of39 = FakeSite::albumId(0, 39);
    // An owner named by NSID, a /with/ photo segment and a query all still open the album, whose
    // 39 photos fit one page without paginator links.
    QTest::newRow("owner by NSID, photo and query")
        << QStringLiteral("https://www.flickr.com/photos/12345678@N02/albums/") + of39 +
               QStringLiteral("/with/") + FakeSite::albumPhotoId(of39, 3) +
               QStringLiteral("/?ref=share")
        << QString() << 200 << albumCardLinks(of39, 1, 39) << QStringList();
    const QString partial = FakeSite::albumId(1, 54);
    // Only 24 of the album's 54 photos appear as cards, with no paginator.
    QTest::newRow("partial page") << FakeSite::albumAddress(partial) << QString() << 200
                                  << albumCardLinks(partial, 1, 24) << QStringList();
    const QString refused = FakeSite::albumId(4, 10);
    QTest::newRow("API refuses, small") << FakeSite::albumAddress(refused) << QString() << 200
                                        << albumCardLinks(refused, 1, 10) << QStringList();
    const QString guestOnly = FakeSite::albumId(2, 130);
    const QString guestPages =
        QStringLiteral("/photos/tester/albums/") + guestOnly + QStringLiteral("/page");
    // Without a guestpass cookie this album is a 404; with one it shows like a public album.
    QTest::newRow("Guest Pass only, no cookie")
        << FakeSite::albumAddress(guestOnly) << QString() << 404 << QStringList() << QStringList();
    QTest::newRow("Guest Pass only, with cookie")
        << FakeSite::albumAddress(guestOnly) << QStringLiteral("guestpass=abc") << 200
        << albumCardLinks(guestOnly, 1, 100)
        << QStringList{guestPages + QLatin1Char('1'), guestPages + QLatin1Char('2'),
                       guestPages + QStringLiteral("2/")};
    // A 2008 set id is no album id, so the albums path refuses it.
    QTest::newRow("an id of 2008")
        << QStringLiteral("https://www.flickr.com/photos/tester/albums/") + SetOf23 << QString()
        << 404 << QStringList() << QStringList();
}

void TestFakeSite::albumPagesShowWhatTheirModeAllows()
{
    QFETCH(QString, address);
    QFETCH(QString, cookie);
    QFETCH(int, status);
    QFETCH(QStringList, cards);
    QFETCH(QStringList, pageLinks);

    const QString path = QDir(m_sandbox->workDir()).filePath(QStringLiteral("page"));
    QStringList arguments{QStringLiteral("-o"), path, QStringLiteral("-w"),
                          QStringLiteral("%{http_code}")};
    // A name=value string after -b is sent as a cookie directly, without a jar file.
    if (!cookie.isEmpty())
        arguments += QStringList{QStringLiteral("-b"), cookie};
    const Run run = curl(arguments + QStringList{address});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.output.toInt(), status);

    const QByteArray html = readFile(path);
    // Cards and paginator links are read from the raw markup by regex, apart from the
    // application's scrapes.
    QCOMPARE(matches(html, QStringLiteral("href=\"(/photos/tester/[0-9]+/in/album-[0-9]+)\"")),
             cards);
    QCOMPARE(matches(html, QStringLiteral("href=\"(/photos/tester/albums/[0-9]+/page[0-9]+/?)\"")),
             pageLinks);
    const QStringList canonical =
        matches(html, QStringLiteral("<link   rel=\"canonical\"   href=\"([^\"]+)\""));
    // Error pages carry no canonical link and must still be full pages of over 1000 bytes.
    if (status != 200) {
        QVERIFY(canonical.isEmpty());
        QVERIFY(html.size() > 1000);
        return;
    }
    // The album id is taken from the first card's link, which ends in album- and the id.
    const QString albumId =
        matches(cards.first().toUtf8(), QStringLiteral("album-([0-9]+)")).value(0);
    QCOMPARE(canonical, QStringList{FakeSite::albumAddress(albumId) + QLatin1Char('/')});
    // The image of the first card, and the data's view of the album.
    const int firstK = cards.first().section(QLatin1Char('/'), 3, 3).right(3).toInt();
    const QByteArray firstImage =
        FakeSite::albumFileName(albumId, firstK, QStringLiteral("z")).toUtf8();
    QVERIFY(html.contains(QByteArray("src=\"//live.staticflickr.com/65535/" + firstImage + '"')));
    // photoCount must equal the last three digits of the album id, e.g. 150 for albumId(0, 150).
    QVERIFY(html.contains(
        QByteArray("\"photoCount\":" + QByteArray::number(albumId.right(3).toInt()) + ',')));
    // The embedded data must name the owner in both shapes, escape slashes in image addresses and
    // give the site key the API calls use.
    QVERIFY(html.contains("\"owner\":{\"data\":{\"id\":\"12345678@N02\""));
    QVERIFY(html.contains("\"owner\":{\"data\":\"~1\"}"));
    QVERIFY(html.contains("\"\\/\\/live.staticflickr.com\\/65535\\/"));
    QVERIFY(html.contains(QByteArray("root.YUI_config.flickr.api.site_key = \"" +
                                     FakeSite::siteKey().toUtf8() + "\";")));
}

void TestFakeSite::expiringKeyIsHandedOutOnce()
{
    // The album's pages hand out the expired key until the API has refused that key once for this
    // album, so the order of the calls below matters.
    const QString albumId = FakeSite::albumId(3, 7);
    const QByteArray keyLine("root.YUI_config.flickr.api.site_key = \"");
    // Both the page1 and the bare address carry the expired key at first; fetching pages alone
    // does not renew it.
    QVERIFY(curl({FakeSite::albumAddress(albumId) + QStringLiteral("/page1")})
                .output.contains(QByteArray(keyLine + FakeSite::expiredSiteKey().toUtf8())));
    QVERIFY(curl({FakeSite::albumAddress(albumId)})
                .output.contains(QByteArray(keyLine + FakeSite::expiredSiteKey().toUtf8())));

    // The same query with the expired key gets error 100, and that refusal is what switches the
    // album's pages to the good key.
    QString expired = apiQuery(albumId, {});
    expired.replace(FakeSite::siteKey(), FakeSite::expiredSiteKey());
    QCOMPARE(
        curl({expired}).output,
        QByteArray(
            "{\"stat\":\"fail\",\"code\":100,\"message\":\"Invalid API Key (Key has expired)\"}"));
    // After the refusal the page carries the good key, and a query with it lists all 7 photos.
    QVERIFY(curl({FakeSite::albumAddress(albumId)})
                .output.contains(QByteArray(keyLine + FakeSite::siteKey().toUtf8())));
    QVERIFY(curl({apiQuery(albumId, {})}).output.contains("\"total\":\"7\""));
}

void TestFakeSite::apiAnswersAsTheServiceDoes_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("photos");
    QTest::addColumn<QByteArrayList>("holds");

    const QString of7 = FakeSite::albumId(0, 7);
    // Expected photo ids for positions first to last, in listing order.
    auto ids = [](const QString &albumId, int first, int last) {
        QStringList list;
        for (int k = first; k <= last; ++k)
            list.append(FakeSite::albumPhotoId(albumId, k));
        return list;
    };
    // The service's error envelope, matched as one exact piece.
    auto failure = [](int code, const char *message) {
        return QByteArrayList{"{\"stat\":\"fail\",\"code\":" + QByteArray::number(code) +
                              ",\"message\":\"" + message + "\"}"};
    };

    // Defaults are page 1 and 500 a page, sent under both per_page and perpage, with total as a
    // string.
    QTest::newRow("whole album") << apiQuery(of7, {}) << ids(of7, 1, 7)
                                 << QByteArrayList{
                                        "{\"photoset\":{\"id\":\"" + of7.toUtf8() + "\"",
                                        "\"page\":1,\"per_page\":500,\"perpage\":500,\"pages\":1,"
                                        "\"total\":\"7\",",
                                        "},\"stat\":\"ok\"}"};
    // 7 photos at 3 a page make 3 pages, the last holding photo 7 alone.
    QTest::newRow("last of three pages")
        << apiQuery(of7, QStringLiteral("&per_page=3&page=3")) << ids(of7, 7, 7)
        << QByteArrayList{"\"page\":3,\"per_page\":3,\"perpage\":3,\"pages\":3,"
                          "\"total\":\"7\""};
    // A per_page over 500 is clamped to 500.
    QTest::newRow("per_page over the maximum")
        << apiQuery(of7, QStringLiteral("&per_page=900")) << ids(of7, 1, 7)
        << QByteArrayList{"\"per_page\":500,"};
    // Slashes are escaped as the service's JSON writes them, so the address is compared in that
    // form.
    const QString large = FakeSite::albumImageAddress(of7, 2, QStringLiteral("b"))
                              .replace(QLatin1Char('/'), QStringLiteral("\\/"));
    // url_l comes with its height as a number and its width as a string, in that order.
    QTest::newRow("sizes asked for")
        << apiQuery(of7, QStringLiteral("&extras=url_l,url_m&media=photos")) << ids(of7, 1, 7)
        << QByteArrayList{"\"url_l\":\"" + large.toUtf8() +
                              "\",\"height_l\":683,"
                              "\"width_l\":\"1024\"",
                          "_m.jpg\",\"height_m\":"};
    // Another key of the site key's shape is accepted, while NOTAKEY below is refused as not
    // found.
    QString ownKey = apiQuery(of7, {});
    ownKey.replace(FakeSite::siteKey(), QStringLiteral("00112233445566778899aabbccddeeff"));
    QTest::newRow("a user's own key")
        << ownKey << ids(of7, 1, 7) << QByteArrayList{"\"stat\":\"ok\""};
    QString wrapped = apiQuery(of7, {});
    // Without nojsoncallback=1 the JSON comes wrapped in jsonFlickrApi(...).
    wrapped.remove(QStringLiteral("&nojsoncallback=1"));
    QTest::newRow("without nojsoncallback")
        << wrapped << ids(of7, 1, 7)
        << QByteArrayList{"jsonFlickrApi({\"photoset\":", "\"stat\":\"ok\"})"};

    // Albums shut to the API and 2008 sets all answer code 1 inside a normal 200, as --fail in the
    // test requires.
    QTest::newRow("Guest Pass album") << apiQuery(FakeSite::guestPassAlbum(), {}) << QStringList()
                                      << failure(1, "Photoset not found");
    QTest::newRow("album the API refuses") << apiQuery(FakeSite::albumId(4, 5), {}) << QStringList()
                                           << failure(1, "Photoset not found");
    QTest::newRow("set of 2008") << apiQuery(SetOf23, {}) << QStringList()
                                 << failure(1, "Photoset not found");
    QString otherUser = apiQuery(of7, {});
    otherUser.replace(FakeSite::ownerNsid(), QStringLiteral("99999999@N01"));
    // The right album under another NSID fails with code 2 instead.
    QTest::newRow("another user") << otherUser << QStringList() << failure(2, "User not found");
    QString badKey = apiQuery(of7, {});
    badKey.replace(FakeSite::siteKey(), QStringLiteral("NOTAKEY"));
    QTest::newRow("malformed key")
        << badKey << QStringList() << failure(100, "Invalid API Key (Key not found)");
    QString otherMethod = apiQuery(of7, {});
    otherMethod.replace(QStringLiteral("photosets.getPhotos"), QStringLiteral("photos.getSizes"));
    QTest::newRow("another method")
        << otherMethod << QStringList() << failure(112, "Method not found");
}

void TestFakeSite::apiAnswersAsTheServiceDoes()
{
    QFETCH(QString, address);
    QFETCH(QStringList, photos);
    QFETCH(QByteArrayList, holds);

    // --fail turns any HTTP error into a failing exit, so API failures must arrive as 200 with a
    // fail envelope.
    const Run run = curl({QStringLiteral("--fail"), address});
    QCOMPARE(run.exitCode, 0);
    for (const QByteArray &part : holds)
        QVERIFY2(run.output.contains(part), run.output.left(600).constData());
    // Photo ids are picked from each photo object's leading id field, in order; a fail answer must
    // have none.
    QCOMPARE(matches(run.output, QStringLiteral("\\{\"id\":\"([0-9]+)\",\"secret\"")), photos);
}

namespace {

// A failed fetch, or an answer wrapped in jsonFlickrApi, is not valid JSON and gives an empty
// object.
QJsonObject apiJson(const QString &address)
{
    return QJsonDocument::fromJson(curl({QStringLiteral("--fail"), address}).output).object();
}

// The photo array of a getPhotos answer; any missing level gives an empty array.
QJsonArray listedItems(const QString &albumId, const QString &more)
{
    return apiJson(apiQuery(albumId, more))
        .value(QStringLiteral("photoset"))
        .toObject()
        .value(QStringLiteral("photo"))
        .toArray();
}

// A flickr.video.getStreamInfo call for one item, with its secret and a key given apart so tests
// can spoil either.
QString streamCall(const QString &photoId, const QString &secret, const QString &key)
{
    return QStringLiteral("https://api.flickr.com/services/rest/?method=flickr.video."
                          "getStreamInfo&photo_id=") +
           photoId + QStringLiteral("&secret=") + secret + QStringLiteral("&api_key=") + key +
           QStringLiteral("&format=json&nojsoncallback=1");
}

// Takes the text between the first and second underscore of the _b file name.
QString secretOf(const QString &albumId, int k)
{
    // Every size up to 1024 pixels carries the photo's secret.
    return FakeSite::albumFileName(albumId, k, QStringLiteral("b")).section(u'_', 1, 1);
}

// An album of 24 items, six of them videos: positions 4, 8, ..., 24, one of each kind
// and a second of the first.
// A function: the catalogue's constants are not yet made when this file's are.
QString mediaAlbum()
{
    return FakeSite::albumId(6, 24);
}

} // namespace

void TestFakeSite::listingNamesVideosUnlessPhotosAreAsked_data()
{
    QTest::addColumn<QString>("more");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QString>("total");

    QList<int> all;
    QList<int> photos;
    // Each fourth position is a video, so photos holds the 18 positions not divisible by 4.
    for (int k = 1; k <= 24; ++k) {
        all.append(k);
        if (k % 4 != 0)
            photos.append(k);
    }
    QTest::newRow("media=all is the default")
        << QStringLiteral("&extras=media") << all << QStringLiteral("24");
    QTest::newRow("media=all") << QStringLiteral("&media=all&extras=media") << all
                               << QStringLiteral("24");
    QTest::newRow("media=photos leaves them out")
        << QStringLiteral("&media=photos&extras=media") << photos << QStringLiteral("18");
    // Paging applies after filtering: 5 a page, page 2 holds the 6th to 10th listed photos,
    // positions 7, 9, 10, 11 and 13, while total stays 18.
    QTest::newRow("paged over what is listed")
        << QStringLiteral("&media=photos&extras=media&per_page=5&page=2") << photos.mid(5, 5)
        << QStringLiteral("18");
}

void TestFakeSite::listingNamesVideosUnlessPhotosAreAsked()
{
    QFETCH(QString, more);
    QFETCH(QList<int>, positions);
    const QJsonObject set =
        apiJson(apiQuery(mediaAlbum(), more)).value(QStringLiteral("photoset")).toObject();
    // The total arrives as a string, as the real API sends it.
    QTEST(set.value(QStringLiteral("total")).toString(), "total");
    const QJsonArray items = set.value(QStringLiteral("photo")).toArray();
    QCOMPARE(items.size(), positions.size());
    // Ids follow listing order, and media says video exactly at multiples of 4.
    for (qsizetype i = 0; i < items.size(); ++i) {
        const int k = positions.at(i);
        const QJsonObject item = items.at(i).toObject();
        QCOMPARE(item.value(QStringLiteral("id")).toString(),
                 FakeSite::albumPhotoId(mediaAlbum(), k));
        QCOMPARE(item.value(QStringLiteral("media")).toString(),
                 k % 4 == 0 ? QStringLiteral("video") : QStringLiteral("photo"));
    }
    // Without the extra, nothing tells a video apart, as on the real service.
    QVERIFY(!curl({apiQuery(mediaAlbum(), {})}).output.contains("\"media\""));
}

void TestFakeSite::streamCallAnswersAsTheServiceDoes_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("expected");

    // A stream call for item k with its own secret and the site key.
    const auto video = [](int k) {
        return streamCall(FakeSite::albumPhotoId(mediaAlbum(), k), secretOf(mediaAlbum(), k),
                          FakeSite::siteKey());
    };
    // Builds the exact answer from AlbumMedia's stream list: a type stays a bare number when
    // typeAsNumber says so and is quoted otherwise, slashes are escaped, and chop drops the last
    // comma.
    const auto streams = [](int k) {
        QByteArray json = R"({"streams":{"stream":[)";
        for (const AlbumMedia::Stream &each : AlbumMedia::streamsOf(mediaAlbum(), k)) {
            QString address = each.address;
            json += "{\"type\":" +
                    (each.typeAsNumber ? each.type.toUtf8()
                                       : QByteArray('"' + each.type.toUtf8() + '"')) +
                    ",\"_content\":\"" + address.replace(u'/', QStringLiteral("\\/")).toUtf8() +
                    "\"},";
        }
        json.chop(1);
        return QByteArray(json + R"(]},"stat":"ok"})");
    };
    const QByteArray notFound = R"({"stat":"fail","code":1,"message":"Video not found"})";

    // Positions 4 to 20 are videos of mediaAlbum; for 12 the call fails although it is one.
    QTest::newRow("several types, 700 a number") << video(4) << streams(4);
    QTest::newRow("numbered types") << video(8) << streams(8);
    QTest::newRow("the call fails") << video(12) << notFound;
    QTest::newRow("a stream that is gone") << video(16) << streams(16);
    QTest::newRow("a stream that is no video") << video(20) << streams(20);
    // Position 3 is a photo, and the call refuses it as it would an unknown video.
    QTest::newRow("a photo is no video")
        << streamCall(FakeSite::albumPhotoId(mediaAlbum(), 3), secretOf(mediaAlbum(), 3),
                      FakeSite::siteKey())
        << notFound;
    // A wrong secret fails the same way, not with an error of its own.
    QTest::newRow("wrong secret") << streamCall(FakeSite::albumPhotoId(mediaAlbum(), 4),
                                                QStringLiteral("0000000000"), FakeSite::siteKey())
                                  << notFound;
    // The expired key is refused here too, with the same message as the listing call.
    QTest::newRow("expired key")
        << streamCall(FakeSite::albumPhotoId(mediaAlbum(), 4), secretOf(mediaAlbum(), 4),
                      FakeSite::expiredSiteKey())
        << QByteArray(
               R"json({"stat":"fail","code":100,"message":"Invalid API Key (Key has expired)"})json");
}

void TestFakeSite::streamCallAnswersAsTheServiceDoes()
{
    QFETCH(QString, address);
    const Run run = curl({QStringLiteral("--fail"), address});
    QCOMPARE(run.exitCode, 0);
    // The whole answer is compared exactly, so field order and escaping must match.
    QTEST(run.output, "expected");
}

void TestFakeSite::streamsArriveAsTheirKindSays_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("head");

    // ftypisom is expected at bytes 4 to 11, where an MP4 file's first box names its type; a JPEG
    // starts with FF D8 FF.
    const QByteArray video = QByteArray("ftypisom");
    const QByteArray jpeg = QByteArray("\xFF\xD8\xFF", 3);
    QTest::newRow("best stream") << AlbumMedia::streamUrl(mediaAlbum(), 4, QStringLiteral("1080p"))
                                 << 200 << video;
    QTest::newRow("number type") << AlbumMedia::streamUrl(mediaAlbum(), 8, QStringLiteral("700"))
                                 << 200 << video;
    // A gone stream answers 404 with an HTML page.
    QTest::newRow("gone") << AlbumMedia::streamUrl(mediaAlbum(), 16, QStringLiteral("720p")) << 404
                          << QByteArray("<html>");
    // This stream's address serves a JPEG instead of video.
    QTest::newRow("no video") << AlbumMedia::streamUrl(mediaAlbum(), 20, QStringLiteral("orig"))
                              << 200 << jpeg;
    // Cutting at '?' drops the query that signs the address, and the host refuses with 403 and an
    // XML body.
    QString unsigned_ = AlbumMedia::streamUrl(mediaAlbum(), 4, QStringLiteral("720p"));
    unsigned_.truncate(unsigned_.indexOf(u'?'));
    QTest::newRow("without its signature") << unsigned_ << 403 << QByteArray("<?xml");
    // A type that item 8 does not list is refused the same way.
    QTest::newRow("a type it does not offer")
        << AlbumMedia::streamUrl(mediaAlbum(), 8, QStringLiteral("1080p")) << 403
        << QByteArray("<?xml");
    // Read from the listing in the test itself, where the sandbox's proxy is set.
    QTest::newRow("still frame at url_o") << QString() << 200 << jpeg;
}

void TestFakeSite::streamsArriveAsTheirKindSays()
{
    QFETCH(QString, address);
    QFETCH(int, status);
    QFETCH(QByteArray, head);
    // An empty address stands for url_o of the fourth listed item, position 4, a video, read from
    // the listing here.
    if (address.isEmpty())
        address = listedItems(mediaAlbum(), QStringLiteral("&extras=url_o,url_l"))
                      .at(3)
                      .toObject()
                      .value(QStringLiteral("url_o"))
                      .toString();
    QVERIFY(address.startsWith(QStringLiteral("https://live.staticflickr.com/")));
    // -w appends a newline and the status, so the status is read after the last newline and the
    // body is all before it.
    const Run run = curl({QStringLiteral("-w"), QStringLiteral("\n%{http_code}"), address});
    QCOMPARE(run.exitCode, 0);
    const qsizetype lastLine = run.output.lastIndexOf('\n');
    QCOMPARE(run.output.mid(lastLine + 1).toInt(), status);
    const QByteArray body = run.output.left(lastLine);
    // Video bodies are checked at bytes 4 to 11 and for over 2048 bytes; other kinds only by their
    // first bytes.
    if (head == "ftypisom") {
        QCOMPARE(body.mid(4, 8), head);
        QVERIFY(body.size() > 2048);
    } else {
        QVERIFY2(body.startsWith(head), body.left(80).constData());
    }
}

void TestFakeSite::largerSizesArePerPhoto_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<QStringList>("sizes");
    // Items 4 to 7 of albumId(6, 8) each offer a different run of sizes above 1024.
    QTest::newRow("capped at 1024") << 4 << QStringList();
    QTest::newRow("up to 2048") << 5 << QStringList{QStringLiteral("h"), QStringLiteral("k")};
    QTest::newRow("up to 1600") << 6 << QStringList{QStringLiteral("h")};
    QTest::newRow("up to 6K") << 7 << AlbumMedia::LargerSuffixes;
}

void TestFakeSite::largerSizesArePerPhoto()
{
    QFETCH(int, k);
    QFETCH(QStringList, sizes);
    const QString album = FakeSite::albumId(6, 8);
    // Index k - 1, since the listing follows position order.
    const QJsonObject item =
        listedItems(album, QStringLiteral("&extras=url_l,url_h,url_k,url_3k,url_4k,url_5k,url_6k"))
            .at(k - 1)
            .toObject();
    QStringList offered;
    for (const QString &suffix : AlbumMedia::LargerSuffixes) {
        const QString url = item.value(QStringLiteral("url_") + suffix).toString();
        // A size the photo lacks is left out of the item, not sent empty.
        if (url.isEmpty())
            continue;
        offered.append(suffix);
        // Each with a secret of its own, and its pixels, as a number or a string.
        QCOMPARE(url, AlbumMedia::largerUrl(album, k, suffix));
        // Larger sizes carry a secret other than the one of the sizes up to 1024.
        QVERIFY(!url.contains(secretOf(album, k)));
        QVERIFY(url.endsWith(QString(u'_' + suffix + QStringLiteral(".jpg"))));
        // toVariant().toInt() reads the width in either JSON shape.
        QCOMPARE(item.value(QStringLiteral("width_") + suffix).toVariant().toInt(),
                 AlbumMedia::longestEdgeOf(suffix));
        // The served bytes must be what imageBytes gives for that exact address.
        QCOMPARE(curl({QStringLiteral("--fail"), url}).output, FakeSite::imageBytes(url));
    }
    QCOMPARE(offered, sizes);
    // url_l is there even for item 4, which offers nothing larger.
    QVERIFY(item.contains(QStringLiteral("url_l")));
}

void TestFakeSite::extrasComeInRealShapes()
{
    const QJsonArray items = listedItems(
        mediaAlbum(), QStringLiteral("&extras=description,license,date_upload,date_taken,"
                                     "owner_name,geo,tags,machine_tags,path_alias,media"));
    QCOMPARE(items.size(), 24);
    QSet<int> licenses;
    QSet<QString> granularities;
    // unknownDates counts items whose taken date is marked unknown, places those with a position.
    int unknownDates = 0;
    int places = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QJsonObject item = items.at(i).toObject();
        const QString what = item.value(QStringLiteral("id")).toString();
        QVERIFY2(item.value(QStringLiteral("description"))
                     .toObject()
                     .contains(QStringLiteral("_content")),
                 qPrintable(what));
        // Read through toVariant, so a license sent as number or string counts the same.
        licenses.insert(item.value(QStringLiteral("license")).toVariant().toInt());
        QVERIFY(item.value(QStringLiteral("dateupload")).isString());
        // datetaken holds a date and a time split by a space.
        QVERIFY(item.value(QStringLiteral("datetaken")).toString().contains(u' '));
        granularities.insert(
            item.value(QStringLiteral("datetakengranularity")).toVariant().toString());
        unknownDates +=
            item.value(QStringLiteral("datetakenunknown")).toString() == QStringLiteral("1");
        // An item without a place has latitude 0 and must then have longitude 0 too.
        const double latitude = item.value(QStringLiteral("latitude")).toDouble();
        places += latitude != 0;
        if (latitude == 0)
            QCOMPARE(item.value(QStringLiteral("longitude")).toDouble(), 0.0);
        QVERIFY(item.value(QStringLiteral("tags")).isString());
        QVERIFY(item.value(QStringLiteral("machine_tags")).isString());
        QCOMPARE(item.value(QStringLiteral("ownername")).toString(), QStringLiteral("Test Owner"));
        QCOMPARE(item.value(QStringLiteral("pathalias")).toString(), QStringLiteral("tester"));
    }
    // Entities and markup as owners write them.
    QCOMPARE(items.at(1)
                 .toObject()
                 .value(QStringLiteral("description"))
                 .toObject()
                 .value(QStringLiteral("_content")),
             QStringLiteral("Line one<br />\nSee <a href=\"https://example.org/\" "
                            "rel=\"nofollow\">the harbour</a> &amp; <b>caf&eacute;</b> "
                            "&#233;t&#xE9; &lt;3"));
    // Together the 24 items use licenses 0 to 10 and 99, every granularity 0, 4, 6 and 8, and 8
    // places.
    QCOMPARE(licenses, (QSet<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 99}));
    QCOMPARE(granularities, (QSet<QString>{QStringLiteral("0"), QStringLiteral("4"),
                                           QStringLiteral("6"), QStringLiteral("8")}));
    QVERIFY(unknownDates > 0);
    QCOMPARE(places, 8);
}

void TestFakeSite::albumDataCountsPhotosAndVideosApart()
{
    // The album's page counts photos and videos apart and marks each video's mediaType; a plain
    // album of 7 reports no videos.
    const QByteArray html =
        curl({QStringLiteral("--fail"), FakeSite::albumAddress(mediaAlbum())}).output;
    QVERIFY(html.contains("\"photoCount\":18,\"videoCount\":6"));
    QCOMPARE(html.count("\"mediaType\":\"video\""), 6);
    const QByteArray plain =
        curl({QStringLiteral("--fail"), FakeSite::albumAddress(FakeSite::albumId(0, 7))}).output;
    QVERIFY(plain.contains("\"photoCount\":7,\"videoCount\":0"));
}

void TestFakeSite::redirectsLeadToTodaysAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("location");

    const QString album = FakeSite::albumAddress(FakeSite::albumId(0, 12));
    // A short link whose code is an album id redirects to that album.
    QTest::newRow("short link to an album")
        << QStringLiteral("https://flic.kr/s/") + FakeSite::albumId(1, 40) << 302
        << FakeSite::albumAddress(FakeSite::albumId(1, 40));
    // A code in another form maps to a fixed album, which must match the expected address exactly.
    QTest::newRow("short link of another form")
        << QStringLiteral("https://flic.kr/s/aHsk8Yx2") << 302
        << FakeSite::albumAddress(QStringLiteral("72177720300000012"));
    QString plain = album;
    plain.replace(QStringLiteral("https:"), QStringLiteral("http:"));
    // Plain http to the web host, the API or the short link host gets a 301 to https, path and
    // query kept.
    QTest::newRow("album over http") << plain << 301 << album;
    QTest::newRow("API over http")
        << QStringLiteral("http://api.flickr.com/services/rest/?method=x") << 301
        << QStringLiteral("https://api.flickr.com/services/rest/?method=x");
    QTest::newRow("short link over http")
        << QStringLiteral("http://flic.kr/s/abc") << 301 << QStringLiteral("https://flic.kr/s/abc");
    // flickr.com without www redirects to www, keeping /page1 and the query.
    QTest::newRow("without www")
        << QStringLiteral("https://flickr.com/photos/tester/albums/72177720300000012/page1?x=1")
        << 301 << album + QStringLiteral("/page1?x=1");
    // 2008 sets stay on plain http without redirect; %{redirect_url} prints empty, leaving the
    // trailing space.
    QTest::newRow("2008 set stays") << FakeSite::setAddress(SetOf23) << 200 << QString();
}

void TestFakeSite::redirectsLeadToTodaysAddresses()
{
    QFETCH(QString, address);
    QFETCH(int, status);
    QFETCH(QString, location);

    const Run run = curl({QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-w"),
                          QStringLiteral("%{http_code} %{redirect_url}"), address});
    QCOMPARE(run.exitCode, 0);
    // Status and location are compared as one string, so a wrong Location fails even when the
    // status matches.
    QCOMPARE(QString::fromUtf8(run.output), QString::number(status) + QLatin1Char(' ') + location);
}

void TestFakeSite::guestPassOpensItsAlbum()
{
    m_site.clearRequests();
    const QString guestPass = QStringLiteral("https://www.flickr.com/gp/tester/Hq5y2T");
    const QString jar = QDir(m_sandbox->workDir()).filePath(QStringLiteral("jar.txt"));
    const QString page = QDir(m_sandbox->workDir()).filePath(QStringLiteral("page"));
    // The jar is written with -c and read with -b, so the cookie the pass sets reaches the album
    // request after the redirect.
    const Run run = curl({QStringLiteral("-L"), QStringLiteral("-c"), jar, QStringLiteral("-b"),
                          jar, QStringLiteral("-o"), page, QStringLiteral("-w"),
                          QStringLiteral("%{http_code} %{url_effective}"), guestPass});
    QCOMPARE(run.exitCode, 0);
    const QString album = FakeSite::albumAddress(FakeSite::guestPassAlbum());
    QCOMPARE(QString::fromUtf8(run.output), QStringLiteral("200 ") + album);
    // 30 cards: the Guest Pass album is albumId(2, 30), as the album-id row of
    // namesMatchTheLibrary shows.
    QCOMPARE(
        matches(readFile(page), QStringLiteral("href=\"(/photos/tester/[0-9]+/in/album-[0-9]+)\"")),
        albumCardLinks(FakeSite::guestPassAlbum(), 1, 30));

    const QByteArray cookies = readFile(jar);
    // The jar is tab-separated, so the cookie must be named guestpass and hold the pass code
    // Hq5y2T.
    QVERIFY2(cookies.contains(".flickr.com") && cookies.contains("guestpass\tHq5y2T"),
             cookies.constData());
    // One tunnel carries both requests, the pass and the album it redirects to.
    QCOMPARE(m_site.requests(),
             (QStringList{QStringLiteral("CONNECT www.flickr.com:443"),
                          QStringLiteral("GET ") + guestPass, QStringLiteral("GET ") + album}));
}

void TestFakeSite::liveImageMarkersBreakTheirSize_data()
{
    QTest::addColumn<QString>("address");
    // The status of a first and a second request.
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<QByteArray>("retryAfter");
    QTest::addColumn<int>("curlExit");
    // "image", "signin", "gzip", "half" (no length), "cut" (under its length), "none" (an error
    // page)
    QTest::addColumn<QString>("lastBody");

    const QString b = QStringLiteral("b");
    const QString z = QStringLiteral("z");
    // A catalogue image: 200 both times and the exact bytes.
    QTest::newRow("plain album image")
        << FakeSite::albumImageAddress(FakeSite::albumId(0, 3), 1, b) << QList<int>{200, 200}
        << QByteArray() << 0 << QStringLiteral("image");
    QTest::newRow("large404 on _b")
        << liveImage(QStringLiteral("large404"), b) << QList<int>{404, 404} << QByteArray() << 0
        << QStringLiteral("none");
    QTest::newRow("large404 spares _z")
        << liveImage(QStringLiteral("large404"), z) << QList<int>{200, 200} << QByteArray() << 0
        << QStringLiteral("image");
    QTest::newRow("403") << liveImage(QStringLiteral("large403"), b) << QList<int>{403, 403}
                         << QByteArray() << 0 << QStringLiteral("signin");
    QTest::newRow("signin") << liveImage(QStringLiteral("mediumsignin"), z) << QList<int>{200, 200}
                            << QByteArray() << 0 << QStringLiteral("signin");
    // The first request gets 429 with Retry-After 1 and the second the image, so the server keeps
    // state between requests for this address.
    QTest::newRow("429 once") << liveImage(QStringLiteral("large429"), b) << QList<int>{429, 200}
                              << QByteArray("1") << 0 << QStringLiteral("image");
    // The same without a Retry-After header.
    QTest::newRow("429 once, bare")
        << liveImage(QStringLiteral("large429bare"), b) << QList<int>{429, 200} << QByteArray() << 0
        << QStringLiteral("image");
    QTest::newRow("429 always") << liveImage(QStringLiteral("medium429always"), z)
                                << QList<int>{429, 429} << QByteArray("1") << 0
                                << QStringLiteral("none");
    QTest::newRow("503 once") << liveImage(QStringLiteral("large503"), b) << QList<int>{503, 200}
                              << QByteArray("1") << 0 << QStringLiteral("image");
    // Sent gzip-encoded without the client asking; decoding shows it is no image at all.
    QTest::newRow("gzip") << liveImage(QStringLiteral("largegzip"), b) << QList<int>{200, 200}
                          << QByteArray() << 0 << QStringLiteral("gzip");
    // curl: transfer closed with outstanding read data remaining
    QTest::newRow("no length, cut")
        << liveImage(QStringLiteral("largenolength"), b) << QList<int>{200, 200} << QByteArray()
        << 18 << QStringLiteral("half");
    // curl: partial file
    QTest::newRow("short") << liveImage(QStringLiteral("largeshort"), b) << QList<int>{200, 200}
                           << QByteArray() << 18 << QStringLiteral("cut");
}

void TestFakeSite::liveImageMarkersBreakTheirSize()
{
    QFETCH(QString, address);
    QFETCH(QList<int>, statuses);
    QFETCH(QByteArray, retryAfter);
    QFETCH(int, curlExit);
    QFETCH(QString, lastBody);

    const QString head = QDir(m_sandbox->workDir()).filePath(QStringLiteral("head"));
    const QString body = QDir(m_sandbox->workDir()).filePath(QStringLiteral("body"));
    QList<int> seen;
    // The same address is fetched once per expected status; only the first answer's Retry-After is
    // checked.
    for (int attempt = 0; attempt < statuses.size(); ++attempt) {
        const Run run = curl({QStringLiteral("-D"), head, QStringLiteral("-o"), body,
                              QStringLiteral("-w"), QStringLiteral("%{http_code}"), address});
        // curl's exit code must be the same on every attempt.
        QCOMPARE(run.exitCode, curlExit);
        seen.append(run.output.toInt());
        if (attempt == 0)
            QCOMPARE(headerValue(readFile(head), "Retry-After"), retryAfter);
    }
    QCOMPARE(seen, statuses);

    const QByteArray bytes = readFile(body);
    const QByteArray image = FakeSite::imageBytes(address);
    if (lastBody == QStringLiteral("image")) {
        QCOMPARE(bytes, image);
        QVERIFY(bytes.startsWith("\xFF\xD8\xFF"));
    } else if (lastBody == QStringLiteral("signin")) {
        QVERIFY(bytes.contains("You need to be signed in to see this"));
        QVERIFY(headerValue(readFile(head), "Content-Type").startsWith("text/html"));
    } else if (lastBody == QStringLiteral("gzip")) {
        QCOMPARE(headerValue(readFile(head), "Content-Encoding"), QByteArray("gzip"));
        QVERIFY(bytes.startsWith("\x1F\x8B"));
        // --compressed makes curl decode the gzip body, showing the text behind it.
        const Run decoded = curl({QStringLiteral("--compressed"), address});
        QCOMPARE(decoded.exitCode, 0);
        QVERIFY(decoded.output.contains("Not an image"));
    } else if (lastBody == QStringLiteral("half")) {
        // No Content-Length, and the connection closes after image.size() / 2 bytes, rounded down.
        QVERIFY(headerValue(readFile(head), "Content-Length").isEmpty());
        QCOMPARE(bytes, image.left(image.size() / 2));
    } else if (lastBody == QStringLiteral("cut")) {
        // Fewer bytes than Content-Length announced, all a prefix of the image.
        QVERIFY(bytes.size() < headerValue(readFile(head), "Content-Length").toInt());
        QVERIFY(image.startsWith(bytes));
    } else {
        // Any other kind is an error body, which must not start like a JPEG.
        QVERIFY(!bytes.startsWith("\xFF\xD8"));
    }
}

void TestFakeSite::endlessAnswersNeverEnd_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("limits");
    QTest::addColumn<qint64>("minimum");
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<QByteArray>("start");

    // At most 2 MiB a second for 2 seconds, so at least 1 MiB must arrive; the 1 GiB ceiling only
    // bounds it.
    const QStringList fast{QStringLiteral("--limit-rate"), QStringLiteral("2M"),
                           QStringLiteral("--max-time"), QStringLiteral("2")};
    // curl gives up after 2 seconds under 10 bytes a second; a trickle must deliver 2 to 40 bytes
    // by then.
    const QStringList slow{QStringLiteral("--speed-limit"), QStringLiteral("10"),
                           QStringLiteral("--speed-time"), QStringLiteral("2")};
    QTest::newRow("endless image")
        << liveImage(QStringLiteral("largeendless"), QStringLiteral("b")) << fast << qint64(1 << 20)
        << qint64(1 << 30) << QByteArray("\xFF\xD8\xFF\xE0");
    QTest::newRow("endless page") << QStringLiteral("https://www.flickr.com/endless/photos/")
                                  << fast << qint64(1 << 20) << qint64(1 << 30)
                                  << QByteArray("<a href=\"/photos/");
    QTest::newRow("trickling image")
        << liveImage(QStringLiteral("mediumtrickle"), QStringLiteral("z")) << slow << qint64(2)
        << qint64(40) << QByteArray("\xFF\xD8");
    QTest::newRow("trickling page") << QStringLiteral("http://www.flickr.com/trickle/photos/")
                                    << slow << qint64(2) << qint64(40) << QByteArray("<a");
    // Above a stall limit of 512 bytes a second, so only the time limit ends it; the
    // 2008 image hosts know the same markers.
    const QStringList timed{QStringLiteral("--speed-limit"), QStringLiteral("512"),
                            QStringLiteral("--speed-time"),  QStringLiteral("2"),
                            QStringLiteral("--max-time"),    QStringLiteral("4")};
    // Ended by --max-time 4, the 6000 to 16000 bytes expected mean about 1500 to 4000 bytes a
    // second.
    QTest::newRow("slow image") << QStringLiteral(
                                       "http://farm3.static.flickr.com/1/1_a-mediumslow.jpg")
                                << timed << qint64(6000) << qint64(16000) << QByteArray("\xFF\xD8");
    QTest::newRow("slow page") << QStringLiteral("https://www.flickr.com/slow/photos/") << timed
                               << qint64(6000) << qint64(16000) << QByteArray("<a");
}

void TestFakeSite::endlessAnswersNeverEnd()
{
    QFETCH(QString, address);
    QFETCH(QStringList, limits);
    QFETCH(qint64, minimum);
    QFETCH(qint64, maximum);
    QFETCH(QByteArray, start);

    const QString body = QDir(m_sandbox->workDir()).filePath(QStringLiteral("body"));
    const Run run = curl(limits + QStringList{QStringLiteral("-o"), body, address});
    QVERIFY(run.finished);
    // curl: operation timed out
    QCOMPARE(run.exitCode, 28);
    const QByteArray bytes = readFile(body);
    QVERIFY2(bytes.size() >= minimum && bytes.size() <= maximum,
             QByteArray::number(bytes.size()).constData());
    // Each endless answer begins like real content, a JPEG or a page of links, before it runs on.
    QVERIFY(bytes.startsWith(start));
}

void TestFakeSite::namesMatchTheLibrary_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("printed");

    const QString album = FakeSite::albumId(0, 12);
    // Each row runs the fake's program with --name and a subcommand, which must print what the
    // FakeSite function gives plus a newline; image-bytes prints raw bytes alone.
    QTest::newRow("large file") << QStringList{QStringLiteral("large-file"), SetOf23,
                                               QStringLiteral("7")}
                                << FakeSite::largeFileName(SetOf23, 7).toUtf8() + '\n';
    QTest::newRow("medium file") << QStringList{QStringLiteral("medium-file"), SetOf23,
                                                QStringLiteral("23")}
                                 << FakeSite::mediumFileName(SetOf23, 23).toUtf8() + '\n';
    QTest::newRow("large address")
        << QStringList{QStringLiteral("large-address"), SetOf37, QStringLiteral("2")}
        << FakeSite::largeImageAddress(SetOf37, 2).toUtf8() + '\n';
    // album-id with 2 and 30 names the Guest Pass album.
    QTest::newRow("album id") << QStringList{QStringLiteral("album-id"), QStringLiteral("2"),
                                             QStringLiteral("30")}
                              << FakeSite::guestPassAlbum().toUtf8() + '\n';
    QTest::newRow("album file")
        << QStringList{QStringLiteral("album-file"), album, QStringLiteral("12"),
                       QStringLiteral("b")}
        << FakeSite::albumFileName(album, 12, QStringLiteral("b")).toUtf8() + '\n';
    const QString image = FakeSite::albumImageAddress(album, 3, QStringLiteral("z"));
    QTest::newRow("image bytes") << QStringList{QStringLiteral("image-bytes"), image}
                                 << FakeSite::imageBytes(image);
    // SHA-1 in lowercase hex, as toHex writes it.
    QTest::newRow("image bytes' SHA-1")
        << QStringList{QStringLiteral("image-bytes-sha1"), image}
        << QCryptographicHash::hash(FakeSite::imageBytes(image), QCryptographicHash::Sha1).toHex() +
               '\n';
}

void TestFakeSite::namesMatchTheLibrary()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, printed);

    const Run run =
        runProgram(FakeSite::programPath(), QStringList{QStringLiteral("--name")} + arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.output, printed);

    // The subcommand alone, without its arguments, must exit with status 2.
    const Run wrong = runProgram(FakeSite::programPath(),
                                 QStringList{QStringLiteral("--name")} + arguments.mid(0, 1));
    QCOMPARE(wrong.exitCode, 2);
}

void TestFakeSite::sandboxIsolatesAndRestores_data()
{
    QTest::addColumn<Sandbox::Desktop>("desktop");

    QTest::newRow("with Desktop") << Sandbox::Desktop::Create;
    QTest::newRow("without Desktop") << Sandbox::Desktop::Omit;
}

void TestFakeSite::sandboxIsolatesAndRestores()
{
    QFETCH(Sandbox::Desktop, desktop);

    // The test's sandbox is dropped first so the checks start from the environment outside any
    // sandbox.
    m_sandbox.reset();
    const QByteArray home = qgetenv("HOME");
    const QString dir = QDir::currentPath();
    // An uppercase HTTP_PROXY at a documentation address must vanish inside the sandbox, leaving
    // the lowercase http_proxy alone in force, and come back afterwards.
    qputenv("HTTP_PROXY", "http://192.0.2.1:9");
    {
        const Sandbox sandbox(m_site, desktop);
        QVERIFY(sandbox.isValid());
        QCOMPARE(QDir::homePath(), sandbox.home());
        QCOMPARE(QDir::currentPath(), QDir(sandbox.workDir()).canonicalPath());
        QCOMPARE(QFileInfo(sandbox.desktop()).isDir(), desktop == Sandbox::Desktop::Create);
        QCOMPARE(qgetenv("http_proxy"), m_site.proxyUrl().toUtf8());
        QVERIFY(!qEnvironmentVariableIsSet("HTTP_PROXY"));
        // no_proxy is set but empty, so no host bypasses the proxy.
        QVERIFY(qEnvironmentVariableIsSet("no_proxy") && qgetenv("no_proxy").isEmpty());

        // What a shell run from here sees: "~" and the relative cookie jar land in the sandbox.
        const Run run = runProgram(QStringLiteral("bash"),
                                   {QStringLiteral("-c"), QStringLiteral("echo ~; touch jar.txt")});
        QCOMPARE(run.output.trimmed(), QFile::encodeName(sandbox.home()));
        QVERIFY(QFileInfo::exists(QDir(sandbox.workDir()).filePath(QStringLiteral("jar.txt"))));
    }
    // Leaving the scope restores HOME, the working directory and HTTP_PROXY.
    QCOMPARE(qgetenv("HOME"), home);
    QCOMPARE(QDir::currentPath(), dir);
    QCOMPARE(qgetenv("HTTP_PROXY"), QByteArray("http://192.0.2.1:9"));
    // Unset again so later tests see no uppercase proxy.
    qunsetenv("HTTP_PROXY");
}

void TestFakeSite::stopLeavesNoProcess()
{
    FakeSite site;
    QVERIFY(site.start());
    const qint64 pid = site.pid();
    QVERIFY(pid > 0);
    QVERIFY(processExists(pid));

    site.stop();
    QVERIFY(!site.isRunning());
    // pid stays readable after stop, so the process itself is checked gone, not just marked
    // stopped.
    QCOMPARE(site.pid(), pid);
    QVERIFY(!processExists(pid));
}

void TestFakeSite::lifetimeEndsForgottenServer()
{
    // Given a lifetime, the server must end on its own, without stop, within the 10-second wait.
    FakeSite site(1);
    QVERIFY(site.start());
    QTRY_VERIFY_WITH_TIMEOUT(!site.isRunning(), 10000);
    QVERIFY(!processExists(site.pid()));
}

QTEST_GUILESS_MAIN(TestFakeSite)
#include "tst_fakesite.moc"
