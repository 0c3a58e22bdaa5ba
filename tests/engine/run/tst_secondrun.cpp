// SPDX-License-Identifier: MIT
#include "client/runexpectations.h"
#include "fixtures/recordingview.h"
#include "fixtures/sitetestcase.h"
#include "run/setdownloader.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTest>

using namespace Qt::StringLiterals;
using RunExpectations::alreadyThereNote;
using RunExpectations::completionSentence;
using RunExpectations::readFile;

namespace {

// A set of 2008 or one of today's albums, with the names of its images.
struct Target
{
    // Chooses the address and file-name scheme for every member below: false is a set of 2008,
    // true is one of today's albums.
    bool album = false;
    // The last three digits give the photo count, so an id ending in "013" names a target of 13
    // photos.
    QString id;

    QString address() const
    {
        return album ? FakeSite::albumAddress(id) : FakeSite::setAddress(id);
    }
    // Reads the count from the last three characters of the id: an id ending in "012" gives 12.
    int count() const { return id.right(3).toInt(); }
    // The large image of photo k: for an album it is the "b" size, and for a set it is the fake
    // site's large image address.
    QString largeAddress(int k) const
    {
        return album ? FakeSite::albumImageAddress(id, k, u"b"_s)
                     : FakeSite::largeImageAddress(id, k);
    }
    // The smaller image the run falls back to: today's API lists "c" first.
    QString mediumAddress(int k) const
    {
        return album ? FakeSite::albumImageAddress(id, k, u"c"_s) : FakeSite::imageAddress(id, k);
    }
    // A path relative to the set folder, under large/. file() joins it to the desktop and the id.
    QString largeFile(int k) const
    {
        return u"large/"_s +
               (album ? FakeSite::albumFileName(id, k, u"b"_s) : FakeSite::largeFileName(id, k));
    }
    QString mediumFile(int k) const
    {
        return u"medium/"_s +
               (album ? FakeSite::albumFileName(id, k, u"c"_s) : FakeSite::mediumFileName(id, k));
    }
};

} // namespace

// A run of a set whose folder an earlier run filled, wholly or in part: only what is
// missing is fetched, and the report says how many photos were already there.
class TestSecondRun final : public SiteTestCase
{
    Q_OBJECT

private slots:
    void finishedSetIsNotFetchedAgain_data();
    void finishedSetIsNotFetchedAgain();
    void runAfterACancelFetchesExactlyTheRest_data();
    void runAfterACancelFetchesExactlyTheRest();
    void mediumImageCountsOnceTheLargeWasTried_data();
    void mediumImageCountsOnceTheLargeWasTried();
    void onlyAFinishedPhotoIsLeftInPlace_data();
    void onlyAFinishedPhotoIsLeftInPlace();

private:
    // A target of this many photos that no earlier case has put fixtures on.
    Target fresh(bool album, int photos)
    {
        // The braces fill Target in member order: the flag first, then an id from the base's
        // fresh-id helpers.
        return {album, album ? freshAlbumId(0, photos) : freshSetId(photos)};
    }
    // A cancelAtPoll of 0 or less means the run is never asked to stop.
    RunOutcome run(const Target &target, RecordingView &view, int cancelAtPoll = 0);
    QString file(const Target &target, const QString &name) const
    {
        // The set folder is named by the target's id, directly under the sandbox desktop.
        return sandbox().desktop() + u'/' + target.id + u'/' + name;
    }
    // Every image host connection or request since the log was last cleared.
    QStringList imageHostContacts() const;
};

// Each call builds a new SetDownloader over the given view, so the only state shared between runs
// is what sits on disk and in the fake site's request log.
RunOutcome TestSecondRun::run(const Target &target, RecordingView &view, int cancelAtPoll)
{
    view.addressText = target.address();
    // The view's onPoll answers true only on poll number cancelAtPoll. The run then ends as
    // Cancelled, which runAfterACancelFetchesExactlyTheRest checks.
    if (cancelAtPoll > 0)
        view.onPoll = [cancelAtPoll](int poll) { return poll == cancelAtPoll; };
    return SetDownloader(view).getTheSet();
}

QStringList TestSecondRun::imageHostContacts() const
{
    QStringList contacts;
    // Keeps requests that name a "farm" host or staticflickr.com, the two image hosts. Photo pages
    // and set pages are left out.
    for (const QString &request : site().requests()) {
        if (request.contains(u"farm"_s) || request.contains(u"staticflickr.com"_s))
            contacts.append(request);
    }
    return contacts;
}

void TestSecondRun::finishedSetIsNotFetchedAgain_data()
{
    QTest::addColumn<bool>("album");
    QTest::newRow("set of 2008") << false;
    QTest::newRow("today's album") << true;
}

// The first run must finish whole, and the request log is cleared after it, so only the second
// run's requests are checked.
void TestSecondRun::finishedSetIsNotFetchedAgain()
{
    QFETCH(bool, album);
    const Target target = fresh(album, 12);
    RecordingView first;
    QVERIFY(run(target, first).isWhole());
    site().clearRequests();

    RecordingView again;
    const RunOutcome outcome = run(target, again);

    // The photo pages of a set are read again for the image they name; no image is asked for.
    QCOMPARE(imageHostContacts(), QStringList());
    // Only a set's photo pages are checked. Photo 12's page is still read even though its image is
    // already on disk.
    if (!album)
        QVERIFY(
            site().pageRequests().contains(u"GET "_s + FakeSite::photoPageAddress(target.id, 12)));
    // All 12 photos are reported as already there, and the same sentence is written to README.TXT.
    const QString message =
        completionSentence(target.id, 12, target.address()) + alreadyThereNote(12);
    QCOMPARE(again.messages, QStringList{message});
    QCOMPARE(readFile(file(target, u"README.TXT"_s)), message.toUtf8() + '\n');
    // 12 counted, 12 already there, 0 saved: the second run changes no image.
    QCOMPARE(outcome.count, 12);
    QCOMPARE(outcome.alreadyThere, 12);
    QCOMPARE(outcome.saved(), 0);
    QVERIFY(outcome.isWhole());
}

void TestSecondRun::runAfterACancelFetchesExactlyTheRest_data()
{
    QTest::addColumn<bool>("album");
    QTest::addColumn<int>("cancelAtPoll");
    // A set polls after each photo, an album after each batch of five.
    QTest::newRow("set of 2008, stopped during photo 4") << false << 4;
    // Cancelling at poll 2 lands in the second batch because a batch holds five photos.
    QTest::newRow("today's album, stopped during the second batch") << true << 2;
}

void TestSecondRun::runAfterACancelFetchesExactlyTheRest()
{
    QFETCH(bool, album);
    QFETCH(int, cancelAtPoll);
    // 13 photos: a set polls 13 times, and an album runs batches of 5, 5 and 3.
    const Target target = fresh(album, 13);
    RecordingView first;
    QCOMPARE(run(target, first, cancelAtPoll).ending, RunOutcome::Ending::Cancelled);
    // The photos still missing are read from the disk rather than assumed, so the check holds
    // whichever photos the cancel left behind.
    QStringList rest;
    for (int k = 1; k <= 13; ++k) {
        if (!QFile::exists(file(target, target.largeFile(k))))
            rest.append(u"GET "_s + target.largeAddress(k));
    }
    // The cancel must leave some photos fetched and some not; otherwise the second run would prove
    // nothing.
    QVERIFY(!rest.isEmpty() && rest.size() < 13);
    // Put in sorted order for the comparison with imageRequests().
    rest.sort();
    site().clearRequests();

    RecordingView again;
    const RunOutcome outcome = run(target, again);

    QCOMPARE(imageRequests(), rest);
    // The note counts the photos found on disk. For example, 4 missing of 13 gives
    // alreadyThereNote(9).
    QCOMPARE(again.messages, QStringList{completionSentence(target.id, 13, target.address()) +
                                         alreadyThereNote(13 - int(rest.size()))});
    QCOMPARE(outcome.savedLarge, rest.size());
    QVERIFY(outcome.isWhole());
    // The photo number goes into the failure text, so a missing photo names itself.
    for (int k = 1; k <= 13; ++k)
        QVERIFY2(QFile::exists(file(target, target.largeFile(k))), qPrintable(QString::number(k)));
}

void TestSecondRun::mediumImageCountsOnceTheLargeWasTried_data()
{
    QTest::addColumn<bool>("album");
    QTest::newRow("set of 2008") << false;
    QTest::newRow("today's album") << true;
}

void TestSecondRun::mediumImageCountsOnceTheLargeWasTried()
{
    // Photo 2 has no large image, so the first run kept its medium one.
    QFETCH(bool, album);
    const Target target = fresh(album, 3);
    // Photo 2's large image answers 404 with an empty body, so the first run keeps that photo's
    // medium image.
    QVERIFY(site().setPage(target.largeAddress(2), QByteArray(), 404));
    RecordingView first;
    QVERIFY(run(target, first).isWhole());
    QVERIFY(QFile::exists(file(target, target.mediumFile(2))));
    site().clearRequests();

    RecordingView again;
    const RunOutcome outcome = run(target, again);

    // Only photo 2's large image is asked for again, yet all 3 photos count as already there: the
    // kept medium image counts once the large one has been tried.
    QCOMPARE(imageRequests(), QStringList{u"GET "_s + target.largeAddress(2)});
    QCOMPARE(again.messages,
             QStringList{completionSentence(target.id, 3, target.address()) + alreadyThereNote(3)});
    QVERIFY(outcome.isWhole());
}

void TestSecondRun::onlyAFinishedPhotoIsLeftInPlace_data()
{
    // "standing" names what is left where photo 1's large file was; "fetched" says whether the
    // second run must download it again.
    QTest::addColumn<QString>("standing");
    QTest::addColumn<bool>("fetched");
    QTest::newRow("the photo") << u"photo"_s << false;
    QTest::newRow("the photo with bytes after its end") << u"trailer"_s << false;
    QTest::newRow("its first 4 bytes") << u"4 bytes"_s << true;
    // Five bytes that start like a JPEG counted as "already there" on every run.
    QTest::newRow("its first 5 bytes") << u"5 bytes"_s << true;
    QTest::newRow("its first half") << u"half"_s << true;
    QTest::newRow("all but its last byte") << u"chopped"_s << true;
    QTest::newRow("an error page") << u"error page"_s << true;
    QTest::newRow("a link to a copy of it") << u"link"_s << true;
}

void TestSecondRun::onlyAFinishedPhotoIsLeftInPlace()
{
    QFETCH(QString, standing);
    QFETCH(bool, fetched);
    const Target target = fresh(false, 2);
    RecordingView first;
    QVERIFY(run(target, first).isWhole());
    const QString photo = file(target, target.largeFile(1));
    const QByteArray bytes = readFile(photo);
    // A copy outside the set folder, used as the target of the "link" row's symbolic link.
    const QString copy = sandbox().home() + u"/copy.jpg"_s;
    QVERIFY(QFile::copy(photo, copy));
    // Contents for the rows that overwrite the file. The "photo" and "link" rows are not in this
    // table.
    const QHash<QString, QByteArray> written{
        {u"trailer"_s, bytes + "trailing bytes"},
        {u"4 bytes"_s, bytes.left(4)},
        {u"5 bytes"_s, bytes.left(5)},
        {u"half"_s, bytes.left(bytes.size() / 2)},
        {u"chopped"_s, bytes.chopped(1)},
        {u"error page"_s, "<html>Not Found</html>"},
    };
    // Every row except "photo" removes the finished file first. The "link" row then puts a
    // symbolic link to the copy in its place.
    if (standing != u"photo"_s)
        QVERIFY(QFile::remove(photo));
    if (standing == u"link"_s)
        QVERIFY(QFile::link(copy, photo));
    if (written.contains(standing)) {
        QFile broken(photo);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        QCOMPARE(broken.write(written.value(standing)), written.value(standing).size());
    }
    // Captures what stands before the run, so a photo that is not fetched can be checked as left
    // byte for byte.
    const QByteArray before = readFile(photo);
    site().clearRequests();

    RecordingView again;
    const RunOutcome outcome = run(target, again);

    QCOMPARE(imageRequests(),
             fetched ? QStringList{u"GET "_s + target.largeAddress(1)} : QStringList());
    // A refetched photo 1 leaves only photo 2 already there; otherwise both photos are.
    QCOMPARE(outcome.alreadyThere, fetched ? 1 : 2);
    // A broken photo is fetched again and the whole one takes its place.
    QCOMPARE(readFile(photo), fetched ? bytes : before);
    // A link in the photo's place is replaced by a regular file, not written through.
    QVERIFY(!QFileInfo(photo).isSymLink());
    // Exactly the two photos stay in large/, counting hidden files, so no partial or stray file is
    // left beside them.
    QCOMPARE(QDir(file(target, u"large"_s)).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

QTEST_GUILESS_MAIN(TestSecondRun)
#include "tst_secondrun.moc"
