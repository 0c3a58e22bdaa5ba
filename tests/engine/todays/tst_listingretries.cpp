// SPDX-License-Identifier: MIT
#include "client/fakesite.h"
#include "client/runexpectations.h"
#include "fixtures/pagefixtures.h"
#include "fixtures/recordingview.h"
#include "fixtures/sitetestcase.h"
#include "run/setdownloader.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using PageFixtures::apiAddress;
using RunExpectations::readFile;

// An album of two API pages, 501 items, whose listing pages do not all come when first
// asked: what is asked again, how often, and what the run keeps of a listing that stops
// short.
class TestListingRetries final : public SiteTestCase
{
    Q_OBJECT

public:
    TestListingRetries() : SiteTestCase(SiteLife::PerFunction) {}

private slots:
    void pageThatDoesNotCome_data();
    void pageThatDoesNotCome();
    void busyPageIsAskedAfterTheWaitItNames();
    void cancelEndsTheWaitForAPage();

private:
    static constexpr int AlbumItems = 501;

    static QString listingPage(const QString &albumId, int page)
    {
        return apiAddress(FakeSite::siteKey(), albumId, page);
    }
    // How often each listing page was asked for, by address.
    QMap<QString, int> listingRequests() const;
    QJsonObject record(const QString &albumId) const;
};

QMap<QString, int> TestListingRetries::listingRequests() const
{
    QMap<QString, int> asked;
    for (const QString &request : site().pageRequests()) {
        if (request.contains(u"method=flickr.photosets.getPhotos"_s))
            ++asked[request.mid(4)];
    }
    return asked;
}

QJsonObject TestListingRetries::record(const QString &albumId) const
{
    return QJsonDocument::fromJson(
               readFile(sandbox().desktop() + u'/' + albumId + u"/album.json"_s))
        .object();
}

void TestListingRetries::pageThatDoesNotCome_data()
{
    // Mode 1: the album page shows only its first 25 items; mode 0: its own pages, 100
    // items each, show them all.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("failingPage");
    QTest::addColumn<QString>("failure");
    // How many of its requests fail; -1 for every one.
    QTest::addColumn<int>("times");
    QTest::addColumn<int>("listed");
    QTest::addColumn<int>("asked");

    QTest::newRow("page 2 fails once, then answers") << 1 << 2 << u"500"_s << 1 << 501 << 2;
    QTest::newRow("page 2 cut short once") << 1 << 2 << u"cut"_s << 1 << 501 << 2;
    QTest::newRow("page 2 unanswered once") << 1 << 2 << u"hang up"_s << 1 << 501 << 2;
    QTest::newRow("page 2 never answers") << 1 << 2 << u"500"_s << -1 << 500 << 4;
    QTest::newRow("page 2 unavailable for good (code 105)")
        << 1 << 2 << u"code 105"_s << -1 << 500 << 4;
    QTest::newRow("page 2 not found") << 1 << 2 << u"404"_s << -1 << 500 << 1;
    QTest::newRow("page 2 refused whole (code 1)") << 1 << 2 << u"code 1"_s << -1 << 500 << 1;
    QTest::newRow("page 1 never answers: the page's listing")
        << 1 << 1 << u"busy"_s << -1 << 25 << 4;
    QTest::newRow("page 2 never answers, the album's pages list the rest")
        << 0 << 2 << u"busy"_s << -1 << 501 << 4;
}

void TestListingRetries::pageThatDoesNotCome()
{
    QFETCH(int, mode);
    QFETCH(int, failingPage);
    QFETCH(QString, failure);
    QFETCH(int, times);
    QFETCH(int, listed);
    QFETCH(int, asked);
    const QString albumId = FakeSite::albumId(mode, AlbumItems);
    const QString failing = listingPage(albumId, failingPage);
    const auto refusal = [](int code) -> QByteArray {
        return "{\"stat\":\"fail\",\"code\":" + QByteArray::number(code) +
               ",\"message\":\"Refused\"}";
    };
    if (failure == u"500"_s)
        QVERIFY(site().failAnswer(failing, times, 500));
    else if (failure == u"404"_s)
        QVERIFY(site().failAnswer(failing, times, 404));
    else if (failure == u"busy"_s)
        QVERIFY(site().failAnswer(failing, times, 503, {{"Retry-After", "0"}}));
    else if (failure == u"hang up"_s)
        QVERIFY(site().failAnswer(failing, times, 0));
    else if (failure == u"cut"_s)
        QVERIFY(site().failAnswer(failing, times, 200, {}, R"({"photoset":{"photo":[{"id":)"));
    else if (failure == u"code 105"_s)
        QVERIFY(site().setPage(failing, refusal(105), 200, "application/json"));
    else
        QVERIFY(site().setPage(failing, refusal(1), 200, "application/json"));

    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    SetDownloader engine(view);
    const RunOutcome outcome = engine.getTheSet();
    QCOMPARE(outcome.ending, RunOutcome::Ending::Finished);

    const bool whole = listed == AlbumItems;
    const QString note =
        whole ? QString()
              : u"  Only %1 of the album's %2 photos could be listed without signing in."_s
                    .arg(listed)
                    .arg(AlbumItems);
    QCOMPARE(
        view.messages,
        QStringList{RunExpectations::completionSentence(albumId, listed, view.addressText) + note});
    QCOMPARE(files(albumId, u"large"_s).size(), listed);
    // What the terminal's exit status and the record say of the run.
    QCOMPARE(outcome.isWhole(), whole);
    QCOMPARE(record(albumId)[u"run"_s][u"outcome"_s].toString(), whole ? u"whole"_s : u"partial"_s);

    // The failing page as often as the rule allows; every other page once.
    const QMap<QString, int> requests = listingRequests();
    QCOMPARE(requests.value(failing), asked);
    for (auto page = requests.cbegin(); page != requests.cend(); ++page) {
        if (page.key() != failing)
            QVERIFY2(page.value() == 1, qPrintable(page.key()));
    }
}

void TestListingRetries::busyPageIsAskedAfterTheWaitItNames()
{
    const QString albumId = FakeSite::albumId(1, AlbumItems);
    const QString second = listingPage(albumId, 2);
    QVERIFY(site().failAnswer(second, 1, 429, {{"Retry-After", "1"}}));
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    SetDownloader engine(view);
    QVERIFY(engine.getTheSet().isWhole());
    // One second as the server asked, not the two of a wait it names none for.
    QCOMPARE(view.waits, QList<int>{1});
    QCOMPARE(listingRequests().value(second), 2);
    QCOMPARE(files(albumId, u"large"_s).size(), AlbumItems);
}

void TestListingRetries::cancelEndsTheWaitForAPage()
{
    const QString albumId = FakeSite::albumId(1, AlbumItems);
    const QString second = listingPage(albumId, 2);
    QVERIFY(site().failAnswer(second, -1, 429, {{"Retry-After", "100"}}));
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    // The user cancels once the run waits for the page.
    view.onPoll = [&view](int) { return !view.waits.isEmpty(); };
    SetDownloader engine(view);
    QCOMPARE(engine.getTheSet().ending, RunOutcome::Ending::Cancelled);
    QCOMPARE(view.waits, QList<int>{100});
    QCOMPARE(listingRequests().value(second), 1);
    QCOMPARE(files(albumId, u"large"_s), QStringList());
}

QTEST_GUILESS_MAIN(TestListingRetries)
#include "tst_listingretries.moc"
