// Proves the fake site through real curl over http_proxy, the way the engine will
// reach it: the scrape pipelines find what the catalogue promises, images arrive
// byte for byte, broken transfers break the way curl reports them, and fixture
// pages and the request log are exact.

#include "fakesite.h"
#include "sandbox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <memory>

#include <cerrno>
#include <csignal>

namespace {

const QString SetOf23 = QStringLiteral("72157600000000023");
const QString SetOf37 = QStringLiteral("72157600000000037");
const QString SetOf18 = QStringLiteral("72157600000000018");
const QString EmptySet = QStringLiteral("72157600000000000");
constexpr int ProcessTimeoutMs = 20000;

struct Run
{
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
};

Run runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    Run run;
    run.finished = process.waitForFinished(ProcessTimeoutMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitCode();
    run.output = process.readAllStandardOutput();
    return run;
}

Run curl(const QStringList &arguments)
{
    return runProgram(QStringLiteral("curl"), QStringList{QStringLiteral("--silent"), QStringLiteral("--globoff")}
                                                  + arguments);
}

QString singleQuoted(const QString &text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// The lines a client's scrape keeps: the page cut at every "<" and ">", the lines
// holding `filter`, each trimmed to the link after href="/photos/.
QStringList scrapedLinks(const QString &address, const QString &filter)
{
    const QString command = QStringLiteral("curl --silent -L ") + singleQuoted(address)
                            + QStringLiteral(" | tr '<' '\\n' | tr '>' '\\n' | grep -F ") + singleQuoted(filter)
                            + QStringLiteral(" | sed 's/.*href=\"\\/photos\\//\\/photos\\//g' | sed 's/\".*//g'");
    const Run run = runProgram(QStringLiteral("bash"), {QStringLiteral("-c"), command});
    return QString::fromUtf8(run.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The image addresses a photo page leaves after the client drops buddy icons and
// square thumbnails.
QStringList scrapedImages(const QString &address)
{
    const QString command = QStringLiteral("curl --silent -L ") + singleQuoted(address)
                            + QStringLiteral(" | tr '<' '\\n' | tr '>' '\\n' | grep -i 'src=\"http://farm'"
                                             " | sed 's/.*src=\"http:\\/\\/farm/http:\\/\\/farm/g' | sed 's/\".*//g'"
                                             " | grep -v 'buddyicons' | grep -v '_s.jpg'");
    const Run run = runProgram(QStringLiteral("bash"), {QStringLiteral("-c"), command});
    return QString::fromUtf8(run.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString relativePageLink(const QString &setId, int page)
{
    return QStringLiteral("/photos/tester/sets/") + setId + QStringLiteral("/?page=") + QString::number(page);
}

QStringList pageLinks(const QString &setId, const QList<int> &pages)
{
    QStringList links;
    for (const int page : pages)
        links.append(relativePageLink(setId, page));
    return links;
}

QStringList photoLinks(const QString &setId, int first, int last)
{
    QStringList links;
    for (int k = first; k <= last; ++k)
        links.append(FakeSite::photoLink(setId, k));
    return links;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool processExists(qint64 pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

} // namespace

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
    void stalledConnectionDoesNotBlockOthers();

    void fixturePagesAreServedExactly_data();
    void fixturePagesAreServedExactly();
    void requestLogRecordsAbsoluteAddresses();

    void sandboxIsolatesAndRestores_data();
    void sandboxIsolatesAndRestores();
    void stopLeavesNoProcess();
    void lifetimeEndsForgottenServer();

private:
    FakeSite m_site;
    std::unique_ptr<Sandbox> m_sandbox;
};

void TestFakeSite::initTestCase()
{
    QVERIFY(m_site.start());
    QVERIFY(m_site.port() != 0);
}

void TestFakeSite::init()
{
    m_sandbox = std::make_unique<Sandbox>(m_site);
    QVERIFY(m_sandbox->isValid());
}

void TestFakeSite::cleanup()
{
    m_sandbox.reset();
}

void TestFakeSite::setPagesScrapeToTheirPhotosAndPages_data()
{
    QTest::addColumn<QString>("setId");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("photos");
    QTest::addColumn<QStringList>("pages");

    // Page links in page order: prev, the numbers, next; the current page is no link.
    QTest::newRow("23 photos, page 1") << SetOf23 << 1 << photoLinks(SetOf23, 1, 18) << pageLinks(SetOf23, {2, 2});
    QTest::newRow("23 photos, page 2") << SetOf23 << 2 << photoLinks(SetOf23, 19, 23) << pageLinks(SetOf23, {1, 1});
    QTest::newRow("37 photos, page 1") << SetOf37 << 1 << photoLinks(SetOf37, 1, 18)
                                       << pageLinks(SetOf37, {2, 3, 2});
    QTest::newRow("37 photos, page 2") << SetOf37 << 2 << photoLinks(SetOf37, 19, 36)
                                       << pageLinks(SetOf37, {1, 1, 3, 3});
    QTest::newRow("18 photos, no paginator") << SetOf18 << 1 << photoLinks(SetOf18, 1, 18) << QStringList();
    QTest::newRow("empty set") << EmptySet << 1 << QStringList() << QStringList();
}

void TestFakeSite::setPagesScrapeToTheirPhotosAndPages()
{
    QFETCH(QString, setId);
    QFETCH(int, page);
    QFETCH(QStringList, photos);
    QFETCH(QStringList, pages);

    const QString address = page == 1 ? FakeSite::setAddress(setId) : FakeSite::setPageAddress(setId, page);
    QCOMPARE(scrapedLinks(address, QStringLiteral("/in/set-")), photos);
    QCOMPARE(scrapedLinks(address, QStringLiteral("?page=")), pages);

    const QByteArray html = curl({address}).output;
    QVERIFY(html.contains("buddyicons"));
    QCOMPARE(html.contains("<div class=\"Paginator\">"), !pages.isEmpty());
    if (!pages.isEmpty())
        QVERIFY(html.contains(QByteArray("<span class=\"this-page\">" + QByteArray::number(page) + "</span>")));
}

void TestFakeSite::photoPageShowsOneMainImage_data()
{
    QTest::addColumn<QString>("setId");
    QTest::addColumn<int>("k");

    QTest::newRow("first photo") << SetOf23 << 1;
    QTest::newRow("middle photo") << SetOf23 << 12;
    QTest::newRow("last photo") << SetOf23 << 23;
}

void TestFakeSite::photoPageShowsOneMainImage()
{
    QFETCH(QString, setId);
    QFETCH(int, k);

    const QString address = FakeSite::photoPageAddress(setId, k);
    QCOMPARE(scrapedImages(address), QStringList{FakeSite::imageAddress(setId, k)});

    const QByteArray html = curl({address}).output;
    QVERIFY(html.contains("buddyicons"));
    QVERIFY(html.contains("_s.jpg"));
}

void TestFakeSite::photoIdsAndFileNamesAreDistinctAcrossSets()
{
    QSet<QString> ids;
    QSet<QString> names;
    int photos = 0;
    for (const QString &setId : {SetOf23, SetOf37, QStringLiteral("72157600000001023")}) {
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

    QTest::newRow("home page") << QStringLiteral("http://www.flickr.com/") << 200
                               << QByteArray("http://farm9.static.flickr.com/home/homepage_hero.jpg");
    QTest::newRow("unknown page") << QStringLiteral("http://www.flickr.com/no/such/page") << 404
                                  << QByteArray("Page Not Found");
    QTest::newRow("page after the last") << FakeSite::setPageAddress(SetOf23, 3) << 404 << QByteArray("Not Found");
    QTest::newRow("photo outside its set") << FakeSite::photoPageAddress(SetOf23, 24) << 404
                                           << QByteArray("Not Found");
    QTest::newRow("set without slash") << QStringLiteral("http://www.flickr.com/photos/tester/sets/") + SetOf23 << 301
                                       << QByteArray("moved");
    QTest::newRow("not an image") << QStringLiteral("http://farm2.static.flickr.com/1/1_a.gif") << 404
                                  << QByteArray("404 Not Found");
    QTest::newRow("unknown host") << QStringLiteral("http://example.org/") << 502 << QByteArray("Bad Gateway");
}

void TestFakeSite::otherAddressesAnswerAsTheServiceWould()
{
    QFETCH(QString, address);
    QFETCH(int, status);
    QFETCH(QByteArray, bodyHolds);

    const QString body = QDir(m_sandbox->workDir()).filePath(QStringLiteral("body"));
    const Run run = curl({QStringLiteral("-o"), body, QStringLiteral("-w"), QStringLiteral("%{http_code}"), address});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.output.toInt(), status);
    const QByteArray html = readFile(body);
    QVERIFY2(html.contains(bodyHolds), html.constData());
    if (status >= 400)
        QVERIFY(html.size() > 100);
}

void TestFakeSite::guestPassRedirectsToSetWithCookie()
{
    m_site.clearRequests();
    const QString guestPass = QStringLiteral("http://www.flickr.com/gp/tester/Q1w2E3");
    const QString jar = QDir(m_sandbox->workDir()).filePath(QStringLiteral("jar.txt"));
    const Run run = curl({QStringLiteral("-L"), QStringLiteral("-c"), jar, QStringLiteral("-o"), QStringLiteral("/dev/null"),
                          QStringLiteral("-w"), QStringLiteral("%{url_effective}"), guestPass});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.output), FakeSite::setAddress(QStringLiteral("72157600000000005")));

    const QByteArray cookies = readFile(jar);
    QVERIFY2(cookies.contains(".flickr.com") && cookies.contains("guestpass"), cookies.constData());
    QCOMPARE(m_site.requests(), (QStringList{QStringLiteral("GET ") + guestPass,
                                             QStringLiteral("GET ") + QString::fromUtf8(run.output)}));
}

void TestFakeSite::imagesArriveByteForByte_data()
{
    QTest::addColumn<QString>("address");

    QTest::newRow("main image with query") << FakeSite::imageAddress(SetOf23, 7);
    QTest::newRow("large image") << FakeSite::largeImageAddress(SetOf23, 7);
    QTest::newRow("any farm, any path") << QStringLiteral("http://farm7.static.flickr.com/99/some_thing_m.jpg");
}

void TestFakeSite::imagesArriveByteForByte()
{
    QFETCH(QString, address);

    const Run run = curl({QStringLiteral("--fail"), address});
    QCOMPARE(run.exitCode, 0);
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

    QTest::newRow("large404 on large") << QStringLiteral("2001_ab12-large404-medium404_b.jpg") << 404 << 0 << -1;
    QTest::newRow("large404 spares medium") << QStringLiteral("2001_ab12-large404.jpg") << 200 << 0 << 2048;
    QTest::newRow("medium404 spares large") << QStringLiteral("2001_ab12-medium404_b.jpg") << 200 << 0 << 2048;
    QTest::newRow("medium404 on thumbnail") << QStringLiteral("2001_ab12-medium404_m.jpg") << 404 << 0 << -1;
    QTest::newRow("medium500") << QStringLiteral("2001_ab12-medium500.jpg") << 500 << 0 << -1;
    QTest::newRow("large4") << QStringLiteral("2001_ab12-large4_b.jpg") << 200 << 0 << 4;
    QTest::newRow("medium5") << QStringLiteral("2001_ab12-medium5.jpg") << 200 << 0 << 5;
    // curl: partial file
    QTest::newRow("mediumshort") << QStringLiteral("2001_ab12-mediumshort.jpg") << 200 << 18 << 1000;
}

void TestFakeSite::markersBreakTheirVariant()
{
    QFETCH(QString, fileName);
    QFETCH(int, status);
    QFETCH(int, curlExit);
    QFETCH(int, size);

    const QString path = QDir(m_sandbox->workDir()).filePath(QStringLiteral("image.jpg"));
    const Run run = curl({QStringLiteral("-o"), path, QStringLiteral("-w"), QStringLiteral("%{http_code}"),
                          QStringLiteral("http://farm3.static.flickr.com/1234/") + fileName});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, curlExit);
    QCOMPARE(run.output.toInt(), status);
    const QByteArray body = readFile(path);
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

    QTest::newRow("stall marker") << QStringLiteral("http://farm4.static.flickr.com/1/2001_ab12-mediumstall.jpg");
    QTest::newRow("stall path on the web host") << QStringLiteral("http://www.flickr.com/stall/photos/tester/");
}

void TestFakeSite::stallIsCutBySpeedLimit()
{
    QFETCH(QString, address);

    const Run run = curl({QStringLiteral("--speed-limit"), QStringLiteral("1"), QStringLiteral("--speed-time"),
                          QStringLiteral("3"), address});
    QVERIFY2(run.finished, "curl did not give up on the stall");
    // curl: operation timed out
    QCOMPARE(run.exitCode, 28);
    QVERIFY(!run.output.isEmpty());
    QVERIFY(run.output.size() < 4096);
}

void TestFakeSite::stalledConnectionDoesNotBlockOthers()
{
    const QString stalled = QStringLiteral("http://farm4.static.flickr.com/1/2002_cd34-largestall_b.jpg");
    m_site.clearRequests();
    QProcess staller;
    staller.start(QStringLiteral("curl"), {QStringLiteral("--silent"), QStringLiteral("--max-time"),
                                           QStringLiteral("60"), stalled});
    QVERIFY(staller.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(m_site.requests().contains(QStringLiteral("GET ") + stalled), 10000);

    const Run other = curl({QStringLiteral("--max-time"), QStringLiteral("10"), FakeSite::setAddress(SetOf23)});
    QCOMPARE(other.exitCode, 0);
    QVERIFY(other.output.contains("/in/set-"));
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

    const QByteArray hostile("<a href=\"/photos/x/1/in/set-`touch x`;$(touch y)/\">\xE9t\xE9 '\"'[1-3]{a,b}../..\\\0\r\n",
                             64);
    QTest::newRow("hostile bytes") << QStringLiteral("http://www.flickr.com/photos/tester/sets/1/") << hostile << 200
                                   << QByteArray("text/html");
    QTest::newRow("overrides a built-in set page") << FakeSite::setAddress(SetOf23) << QByteArray("<p>mine</p>") << 200
                                                   << QByteArray("text/html; charset=ISO-8859-1");
    QTest::newRow("query with glob characters")
        << QStringLiteral("http://www.flickr.com/photos/tester/sets/9/?page=[1-3]&x={a,b}") << QByteArray("globbed")
        << 200 << QByteArray("text/plain");
    QTest::newRow("error status") << QStringLiteral("http://www.flickr.com/photos/tester/gone/")
                                  << QByteArray("<html>gone</html>") << 410 << QByteArray("text/html");
    QTest::newRow("image host") << QStringLiteral("http://farm5.static.flickr.com/1/3_x-medium404.jpg")
                                << QByteArray("\xFF\xD8tiny", 6) << 200 << QByteArray("image/jpeg");
    QTest::newRow("empty body") << QStringLiteral("http://www.flickr.com/empty") << QByteArray() << 200
                                << QByteArray("text/html");
}

void TestFakeSite::fixturePagesAreServedExactly()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);

    // Added while the server runs, as every test does.
    m_site.setPage(address, body, status, contentType);
    const QString path = QDir(m_sandbox->workDir()).filePath(QStringLiteral("page"));
    const Run run = curl({QStringLiteral("-o"), path, QStringLiteral("-w"), QStringLiteral("%{http_code} %{content_type}"),
                          address});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.output, QByteArray(QByteArray::number(status) + ' ' + contentType));
    QCOMPARE(readFile(path), body);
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
    const QString originForm = QStringLiteral("http://127.0.0.1:") + QString::number(m_site.port())
                               + QStringLiteral("/photos/tester/sets/") + SetOf18 + QLatin1Char('/');
    const Run direct = curl({QStringLiteral("--noproxy"), QStringLiteral("*"), QStringLiteral("-H"),
                             QStringLiteral("Host: www.flickr.com"), originForm});
    QCOMPARE(direct.exitCode, 0);
    QVERIFY(direct.output.contains(FakeSite::photoLink(SetOf18, 18).toUtf8()));

    QCOMPARE(m_site.requests(), (QStringList{QStringLiteral("GET ") + page, QStringLiteral("GET ") + image,
                                             QStringLiteral("GET ") + FakeSite::setAddress(SetOf18)}));
    m_site.clearRequests();
    QVERIFY(m_site.requests().isEmpty());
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

    m_sandbox.reset();
    const QByteArray home = qgetenv("HOME");
    const QString dir = QDir::currentPath();
    qputenv("HTTP_PROXY", "http://192.0.2.1:9");
    {
        const Sandbox sandbox(m_site, desktop);
        QVERIFY(sandbox.isValid());
        QCOMPARE(QDir::homePath(), sandbox.home());
        QCOMPARE(QDir::currentPath(), QDir(sandbox.workDir()).canonicalPath());
        QCOMPARE(QFileInfo(sandbox.desktop()).isDir(), desktop == Sandbox::Desktop::Create);
        QCOMPARE(qgetenv("http_proxy"), m_site.proxyUrl().toUtf8());
        QVERIFY(!qEnvironmentVariableIsSet("HTTP_PROXY"));
        QVERIFY(qEnvironmentVariableIsSet("no_proxy") && qgetenv("no_proxy").isEmpty());

        // What a shell run from here sees: "~" and the relative cookie jar land in the sandbox.
        const Run run = runProgram(QStringLiteral("bash"),
                                   {QStringLiteral("-c"), QStringLiteral("echo ~; touch jar.txt")});
        QCOMPARE(run.output.trimmed(), QFile::encodeName(sandbox.home()));
        QVERIFY(QFileInfo::exists(QDir(sandbox.workDir()).filePath(QStringLiteral("jar.txt"))));
    }
    QCOMPARE(qgetenv("HOME"), home);
    QCOMPARE(QDir::currentPath(), dir);
    QCOMPARE(qgetenv("HTTP_PROXY"), QByteArray("http://192.0.2.1:9"));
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
    QCOMPARE(site.pid(), pid);
    QVERIFY(!processExists(pid));
}

void TestFakeSite::lifetimeEndsForgottenServer()
{
    FakeSite site(1);
    QVERIFY(site.start());
    QTRY_VERIFY_WITH_TIMEOUT(!site.isRunning(), 10000);
    QVERIFY(!processExists(site.pid()));
}

QTEST_GUILESS_MAIN(TestFakeSite)
#include "tst_fakesite.moc"
