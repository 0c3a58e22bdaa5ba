// SPDX-License-Identifier: MIT
#include "client/runexpectations.h"
#include "fixtures/filesizelimit.h"
#include "fixtures/pagefixtures.h"
#include "fixtures/recordingview.h"
#include "fixtures/sitetestcase.h"
#include "run/setdownloader.h"

#include <csignal>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <sys/resource.h>

using namespace Qt::StringLiterals;
using RunExpectations::completionSentence;
using RunExpectations::notDownloadedNote;
using RunExpectations::readFile;
using RunExpectations::stoppedNote;

namespace {} // namespace

// What a run says at its end when not everything went well: the sentences after the
// completion message, the README.TXT lines, and the outcome the terminal reports.
class TestRunReport final : public SiteTestCase
{
    Q_OBJECT

private slots:
    void photosThatDidNotArrive_data();
    void photosThatDidNotArrive();
    void folderThatTakesNoMoreFailsTheRun();
    void furtherPagesThatDidNotArrive_data();
    void furtherPagesThatDidNotArrive();
    void paginatorThatDidNotArriveListsTheFirstPageOnly();

private:
    // Each run writes into a folder named after the set id, directly on the sandbox desktop; the
    // other helpers and the expected outcome.folder are all built from this path.
    QString folder(const QString &setId) const { return sandbox().desktop() + u'/' + setId; }
    QString recordedOutcome(const QString &setId) const
    {
        // Reads run.outcome from the album.json the run left in its folder; the tests expect
        // "whole" or "partial". If the bytes are not a JSON object, the chained lookups give an
        // empty string, so the comparison fails instead of throwing.
        const QJsonObject record =
            QJsonDocument::fromJson(readFile(folder(setId) + u"/album.json"_s)).object();
        return record[u"run"_s].toObject()[u"outcome"_s].toString();
    }
    QStringList largeFiles(const QString &setId) const
    {
        // Hidden files are listed too, so a dot-file left behind by an unfinished write would
        // change the count; directories are not listed, so "." and ".." never count.
        return QDir(folder(setId) + u"/large"_s).entryList(QDir::Files | QDir::Hidden);
    }
};

void TestRunReport::photosThatDidNotArrive_data()
{
    // Each row gives the photos in the set, the photo numbers that answer 404, the poll at which
    // the view cancels (0 for never), the count in the completion sentence, the files expected in
    // large/, and whether the outcome is whole.
    QTest::addColumn<int>("photos");
    QTest::addColumn<QList<int>>("lost");
    QTest::addColumn<int>("cancelAtPoll");
    QTest::addColumn<int>("counted");
    QTest::addColumn<int>("saved");
    QTest::addColumn<bool>("whole");

    QTest::newRow("all arrive") << 5 << QList<int>{} << 0 << 5 << 5 << true;
    // A lost photo is still counted but not saved: 5 counted, 4 saved.
    QTest::newRow("one photo lost") << 5 << QList<int>{3} << 0 << 5 << 4 << false;
    QTest::newRow("two lost, one the last") << 6 << QList<int>{1, 6} << 0 << 6 << 4 << false;
    // The photo under way when the user cancelled is saved but not counted.
    QTest::newRow("stopped during photo 7") << 10 << QList<int>{} << 7 << 6 << 7 << false;
    // Cancelling at poll 7 counts photos 1 to 6; photo 2 is lost, so 5 of those are saved, and
    // photo 7, under way, is saved but not counted: 6 counted, 6 saved.
    QTest::newRow("stopped, one lost before") << 10 << QList<int>{2} << 7 << 6 << 6 << false;
}

void TestRunReport::photosThatDidNotArrive()
{
    QFETCH(int, photos);
    QFETCH(QList<int>, lost);
    QFETCH(int, cancelAtPoll);
    QFETCH(int, counted);
    QFETCH(int, saved);
    QFETCH(bool, whole);
    const QString setId = freshSetId(photos);
    // Both the large and the plain image address of a lost photo answer 404, so no size of it can
    // arrive.
    for (const int k : lost) {
        for (const QString &image :
             {FakeSite::largeImageAddress(setId, k), FakeSite::imageAddress(setId, k)})
            QVERIFY(site().setPage(image, QByteArray(), 404));
    }
    RecordingView view;
    view.addressText = FakeSite::setAddress(setId);
    // The callback answers true on exactly that poll; with 0 it is left unset and the run goes to
    // its end.
    if (cancelAtPoll > 0)
        view.onPoll = [cancelAtPoll](int poll) { return poll == cancelAtPoll; };

    const RunOutcome outcome = SetDownloader(view).getTheSet();

    // The expected message is built in the order the run appends its parts: the completion
    // sentence, then the not-downloaded note, then the stopped note.
    QString message = completionSentence(setId, counted);
    if (!lost.isEmpty())
        message += notDownloadedNote(int(lost.size()));
    // A stopped run says what the folder holds of the album, not what it went through.
    if (cancelAtPoll > 0)
        message += stoppedNote(saved, photos);
    QCOMPARE(view.messages, QStringList{message});
    // README.TXT repeats the message, adds one "Not downloaded:" line per lost photo in row order,
    // and ends with a newline.
    QString readme = message;
    for (const int k : lost)
        readme += u"\nNot downloaded: "_s + FakeSite::photoPageAddress(setId, k);
    QCOMPARE(readFile(folder(setId) + u"/README.TXT"_s), (readme + u'\n').toUtf8());
    QCOMPARE(largeFiles(setId).size(), saved);

    // Only the cancel makes the run Cancelled; lost photos alone still give Finished.
    QCOMPARE(outcome.ending,
             cancelAtPoll > 0 ? RunOutcome::Ending::Cancelled : RunOutcome::Ending::Finished);
    QCOMPARE(outcome.listed, photos);
    QCOMPARE(outcome.count, counted);
    QCOMPARE(outcome.savedLarge, saved);
    QCOMPARE(outcome.savedMedium, 0);
    QCOMPARE(outcome.notDownloaded.size(), lost.size());
    QCOMPARE(outcome.folder, folder(setId));
    QCOMPARE(outcome.isWhole(), whole);
}

void TestRunReport::folderThatTakesNoMoreFailsTheRun()
{
    // Written whole first, then its first photo taken away; a second run meets a full
    // disk (a file size limit below one photo) when it fetches that one again. It says
    // so, stops, and leaves the earlier photos and report as they were. Its pages are
    // small enough to pass the limit: a page cut by it would fail the run first.
    const QString setId = freshSetId(3);
    QStringList links;
    for (int k = 1; k <= 3; ++k) {
        links.append(FakeSite::photoLink(setId, k));
        QVERIFY(site().setPage(FakeSite::photoPageAddress(setId, k),
                               PageFixtures::photoPage({FakeSite::imageAddress(setId, k)})));
    }
    QVERIFY(site().setPage(FakeSite::setAddress(setId), PageFixtures::setPage(links)));
    RecordingView first;
    first.addressText = FakeSite::setAddress(setId);
    // The first run has no size limit, so a README and all three photos exist to compare against
    // afterwards.
    QCOMPARE(SetDownloader(first).getTheSet().ending, RunOutcome::Ending::Finished);
    const QByteArray readmeBefore = readFile(folder(setId) + u"/README.TXT"_s);
    const QString photo = folder(setId) + u"/large/"_s + FakeSite::largeFileName(setId, 2);
    const QByteArray photoBefore = readFile(photo);
    // The kept photo must be larger than the 1024-byte limit set below; finding it unchanged
    // afterwards shows the second run did not rewrite it.
    QVERIFY(photoBefore.size() > 1024);
    QVERIFY(QFile::remove(folder(setId) + u"/large/"_s + FakeSite::largeFileName(setId, 1)));

    // Only the second run's requests remain for the checks at the end.
    site().clearRequests();
    RecordingView again;
    again.addressText = FakeSite::setAddress(setId);
    RunOutcome outcome;
    {
        // The limit lasts only for this block, so the files are read back below without it.
        const FileSizeLimit fullDisk(1024);
        QVERIFY(fullDisk.isSet());
        outcome = SetDownloader(again).getTheSet();
    }

    QCOMPARE(outcome.ending, RunOutcome::Ending::Failed);
    QVERIFY(outcome.failure);
    QCOMPARE(again.messages, QStringList{u"ERROR!  Albumhaul could not write to "_s +
                                         folder(setId) + u"/large: File too large."_s});
    QCOMPARE(readFile(folder(setId) + u"/README.TXT"_s), readmeBefore);
    QCOMPARE(readFile(photo), photoBefore);
    // Photos 2 and 3 from the first run remain; no piece of photo 1 was left in large/.
    QCOMPARE(largeFiles(setId).size(), 2);
    // The first failed photo ended it: the rest were not asked for.
    QVERIFY(site().pageRequests().contains(u"GET "_s + FakeSite::photoPageAddress(setId, 1)));
    // Photo 1 was the only photo page asked for, so the run stopped at its first write failure.
    QVERIFY(!site().pageRequests().contains(u"GET "_s + FakeSite::photoPageAddress(setId, 2)));
}

void TestRunReport::furtherPagesThatDidNotArrive_data()
{
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("listed");
    QTest::addColumn<QString>("note");

    // 40 photos: 18 on page 1, 18 on page 2, 4 on page 3.
    const QString one =
        u"  1 page of the set could not be read: the photos on it were not listed."_s;
    // At 18 photos a page, losing page 2 leaves 18 + 4 = 22 listed; losing pages 2 and 3 leaves
    // 18.
    QTest::newRow("page 2 answers 500") << QList<int>{2} << u"500"_s << 22 << one;
    QTest::newRow("pages 2 and 3 answer 500")
        << QList<int>{2, 3} << u"500"_s << 18
        << u"  2 pages of the set could not be read: the photos on them were not listed."_s;
    QTest::newRow("page 2 cut short") << QList<int>{2} << u"short"_s << 22 << one;
    // Asked again, as a reload would.
    QTest::newRow("page 2 fails once, then comes") << QList<int>{2} << u"once"_s << 40 << QString();
    // An empty page counts as arrived: no note and a whole outcome, though only 22 are listed.
    QTest::newRow("page 2 arrives without photos")
        << QList<int>{2} << u"empty"_s << 22 << QString();
}

void TestRunReport::furtherPagesThatDidNotArrive()
{
    QFETCH(QList<int>, pages);
    QFETCH(QString, answer);
    QFETCH(int, listed);
    QFETCH(QString, note);
    const QString setId = freshSetId(40);
    for (const int page : pages) {
        const QString address = FakeSite::setPageAddress(setId, page);
        // The answer column picks how every page in the row misbehaves; any value other than 500,
        // once and short serves a page with no photo links.
        if (answer == u"500"_s) {
            QVERIFY(
                site().setPage(address, "<html><body>Internal Server Error</body></html>", 500));
        } else if (answer == u"once"_s) {
            QVERIFY(site().setPage(address, "<html><body>Service Unavailable</body></html>", 503,
                                   "text/html", {{"X-Fake-Times", "1"}}));
        } else if (answer == u"short"_s) {
            // The page's own links, sent whole but announced longer: read, they would pass.
            QStringList links;
            // Page p holds photos 18(p-1)+1 to min(40, 18p): for page 2 that is 19 to 36, for page
            // 3 it is 37 to 40.
            for (int k = 18 * (page - 1) + 1; k <= std::min(40, 18 * page); ++k)
                links.append(FakeSite::photoLink(setId, k));
            // The body is whole but its announced length is larger, so the run must treat the page
            // as not arrived even though its links are complete.
            QVERIFY(site().setPage(address, PageFixtures::setPage(links), 200, "text/html",
                                   {{"X-Fake-Delivery", "short"}}));
        } else {
            QVERIFY(site().setPage(address, PageFixtures::setPage({})));
        }
    }
    RecordingView view;
    view.addressText = FakeSite::setAddress(setId);

    const RunOutcome outcome = SetDownloader(view).getTheSet();

    const QString message = completionSentence(setId, listed) + note;
    QCOMPARE(view.messages, QStringList{message});
    QCOMPARE(readFile(folder(setId) + u"/README.TXT"_s), (message + u'\n').toUtf8());
    QCOMPARE(largeFiles(setId).size(), listed);
    QCOMPARE(outcome.ending, RunOutcome::Ending::Finished);
    QCOMPARE(outcome.listed, listed);
    // The outcome is whole exactly when no note is expected, and album.json records the same.
    QCOMPARE(outcome.isWhole(), note.isEmpty());
    QCOMPARE(recordedOutcome(setId), note.isEmpty() ? u"whole"_s : u"partial"_s);
    // A page that did not come is asked for twice; one that came, once.
    const QStringList requests = site().pageRequests();
    // The retry is what makes a failed page appear twice; the empty page arrived on the first try,
    // so it is asked for once.
    for (const int page : pages)
        QCOMPARE(requests.count(u"GET "_s + FakeSite::setPageAddress(setId, page)),
                 answer == u"empty"_s ? 1 : 2);
}

void TestRunReport::paginatorThatDidNotArriveListsTheFirstPageOnly()
{
    // The first page comes once; asked again for its page links, the address answers
    // 404 (the set has no page 9) both times.
    const QString setId = freshSetId(40);
    const QString address = FakeSite::setPageAddress(setId, 9);
    QStringList links;
    for (int k = 1; k <= 18; ++k)
        links.append(FakeSite::photoLink(setId, k));
    // The links name pages 2 and 3; "Next" repeats page 2.
    const QByteArray paginator = (u"<a href=\"/photos/tester/sets/%1/?page=2\">2</a>"
                                  u"<a href=\"/photos/tester/sets/%1/?page=3\">3</a>"
                                  u"<a href=\"/photos/tester/sets/%1/?page=2\">Next</a>\n"_s)
                                     .arg(setId)
                                     .toUtf8();
    // Only the first request gets this page; each later request to the address answers 404.
    QVERIFY(site().setPage(address, PageFixtures::setPage(links, paginator), 200, "text/html",
                           {{"X-Fake-Times", "1"}}));
    RecordingView view;
    view.addressText = address;

    const RunOutcome outcome = SetDownloader(view).getTheSet();

    const QString message = completionSentence(setId, 18, address) +
                            u"  The links to the set's other pages could not be read: only the "
                            u"photos of its first page were listed."_s;
    QCOMPARE(view.messages, QStringList{message});
    QCOMPARE(largeFiles(setId).size(), 18);
    QCOMPARE(outcome.isWhole(), false);
    QCOMPARE(recordedOutcome(setId), u"partial"_s);
    // One GET for the page itself, then two for its page links, both answered 404.
    QCOMPARE(site().pageRequests().count(u"GET "_s + address), 3);
}

QTEST_GUILESS_MAIN(TestRunReport)
#include "tst_runreport.moc"
