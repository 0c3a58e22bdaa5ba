// SPDX-License-Identifier: MIT
#include "classic/classicset.h"
#include "client/runexpectations.h"
#include "fetch/setfolder.h"
#include "fixtures/pagefixtures.h"
#include "fixtures/recordingview.h"
#include "fixtures/sitetestcase.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using RunExpectations::readFile;

namespace {

// SetId is both the set named in PhotoPage's address and the folder under the sandbox desktop that
// each case writes into.
const QString SetId = u"777"_s;
// The fake site serves each case's fixture page at this address, and getPhoto is given the same
// address, so the page and the run always agree.
const QString PhotoPage = u"http://www.flickr.com/photos/tester/5/in/set-777/"_s;
// Every image address in the rows starts with Farm, and FakeSite::imageBytes is asked for the
// expected bytes by the same full address.
const QString Farm = u"http://farm1.static.flickr.com/11/"_s;

} // namespace

// One photo page: the large image, the fallback to the page's own image, and the
// downloads that must not count as arrived.
class TestPhotoFetch final : public SiteTestCase
{
    Q_OBJECT

private slots:
    void init();
    void fetchesOnePhoto_data();
    void fetchesOnePhoto();
    void pageWithoutImageClearsClipboardAndBeeps();
    void nothingIsFetchedUntilTheRunAllowsIt();
    void stalledLargeImageGivesWayToMedium();

private:
    // Builds desktop/SetId/size. init creates both sizes, so an empty listing means nothing was
    // saved rather than a folder that is absent.
    QString folder(const QString &size) const
    {
        return sandbox().desktop() + u'/' + SetId + u'/' + size;
    }
    // The test reads results back through folder(), so this SetFolder must name the same desktop
    // and set id.
    SetFolder setFolder() const { return SetFolder(sandbox().desktop(), SetId); }
};

void TestPhotoFetch::init()
{
    // The base setup prepares the sandbox and the fake site; if it failed, the folders are not
    // made on a broken sandbox.
    SiteTestCase::init();
    if (QTest::currentTestFailed())
        return;
    // Both size folders exist before getPhoto runs, so a case can expect one of them to stay
    // empty.
    QVERIFY(QDir().mkpath(folder(u"large"_s)));
    QVERIFY(QDir().mkpath(folder(u"medium"_s)));
}

void TestPhotoFetch::fetchesOnePhoto_data()
{
    QTest::addColumn<QStringList>("srcs");
    QTest::addColumn<QString>("largeFile");
    QTest::addColumn<QString>("mediumFile");
    QTest::addColumn<QString>("servedFrom");
    // servedFrom is the image address whose bytes the saved file must equal; it is empty when
    // nothing should be saved.
    QTest::addColumn<int>("servedSize"); // -1: the whole image

    // The large name adds _b before .jpg, so 501_ab.jpg is fetched as 501_ab_b.jpg?v=0 and saved
    // as 501_ab_b.jpg, without the query.
    QTest::newRow("large arrives") << QStringList{Farm + u"501_ab.jpg?v=0"_s} << u"501_ab_b.jpg"_s
                                   << QString() << Farm + u"501_ab_b.jpg?v=0"_s << -1;
    // An _m thumbnail suffix is swapped for _b, so 502_ab_m.jpg is saved in large as 502_ab_b.jpg.
    QTest::newRow("thumbnail address gives the large name")
        << QStringList{Farm + u"502_ab_m.jpg"_s} << u"502_ab_b.jpg"_s << QString()
        << Farm + u"502_ab_b.jpg"_s << -1;
    // When the large image is missing, the page's own image is saved whole in medium under its own
    // file name, and large stays empty.
    QTest::newRow("large missing falls back to medium")
        << QStringList{Farm + u"503_ab-large404.jpg"_s} << QString() << u"503_ab-large404.jpg"_s
        << Farm + u"503_ab-large404.jpg"_s << -1;
    QTest::newRow("large server error falls back")
        << QStringList{Farm + u"504_ab-large500.jpg"_s} << QString() << u"504_ab-large500.jpg"_s
        << Farm + u"504_ab-large500.jpg"_s << -1;
    QTest::newRow("large cut short falls back")
        << QStringList{Farm + u"505_ab-largeshort.jpg"_s} << QString() << u"505_ab-largeshort.jpg"_s
        << Farm + u"505_ab-largeshort.jpg"_s << -1;
    // Four bytes in large must not count as a photo; the medium copy takes its place.
    QTest::newRow("large of 4 bytes is not arrived")
        << QStringList{Farm + u"506_ab-large4.jpg"_s} << QString() << u"506_ab-large4.jpg"_s
        << Farm + u"506_ab-large4.jpg"_s << -1;
    // Five bytes that start like a JPEG were kept as the photo.
    QTest::newRow("large of 5 bytes is not arrived")
        << QStringList{Farm + u"507_ab-large5.jpg"_s} << QString() << u"507_ab-large5.jpg"_s
        << Farm + u"507_ab-large5.jpg"_s << -1;
    // A large transfer that ends early without a stated length must still be seen as incomplete.
    QTest::newRow("large cut short with no length falls back")
        << QStringList{Farm + u"513_ab-largecut.jpg"_s} << QString() << u"513_ab-largecut.jpg"_s
        << Farm + u"513_ab-largecut.jpg"_s << -1;
    // With servedFrom empty, the byte comparison below is skipped; the only checks are that both
    // folders are empty and that there was no beep.
    QTest::newRow("both missing leave nothing")
        << QStringList{Farm + u"508_ab-large404-medium404.jpg"_s} << QString() << QString()
        << QString() << -1;
    // Two addresses given to one curl used to be written into a single corrupt file.
    QTest::newRow("only the first of several images")
        << QStringList{Farm + u"509_ab.jpg"_s, Farm + u"510_cd.jpg"_s} << u"509_ab_b.jpg"_s
        << QString() << Farm + u"509_ab_b.jpg"_s << -1;
}

void TestPhotoFetch::fetchesOnePhoto()
{
    QFETCH(QStringList, srcs);
    QFETCH(QString, largeFile);
    QFETCH(QString, mediumFile);
    QFETCH(QString, servedFrom);
    QFETCH(int, servedSize);
    // The page fixture is built from srcs, so a row's image addresses are what the page holds.
    QVERIFY(site().setPage(PhotoPage, PageFixtures::photoPage(srcs)));

    RecordingView view;
    // prepareCookieJars must return false or empty before a fetch can go ahead.
    QVERIFY(!ClassicSet::prepareCookieJars());
    // The true argument lets the run fetch; nothingIsFetchedUntilTheRunAllowsIt passes false.
    ClassicSet(view).getPhoto(PhotoPage, setFolder(), true);

    const QStringList large = QDir(folder(u"large"_s)).entryList(QDir::Files);
    const QStringList medium = QDir(folder(u"medium"_s)).entryList(QDir::Files);
    // Each folder must hold exactly the expected file, or nothing, with no stray partial downloads
    // beside it.
    QCOMPARE(large, largeFile.isEmpty() ? QStringList() : QStringList{largeFile});
    QCOMPARE(medium, mediumFile.isEmpty() ? QStringList() : QStringList{mediumFile});
    if (!servedFrom.isEmpty()) {
        // The large file is checked when the row expects one; otherwise the medium fallback is
        // checked.
        const QString saved = largeFile.isEmpty() ? folder(u"medium"_s) + u'/' + mediumFile
                                                  : folder(u"large"_s) + u'/' + largeFile;
        const QByteArray served = FakeSite::imageBytes(servedFrom);
        // servedSize -1 compares the whole served image; any other value compares only its first
        // servedSize bytes. Every row here uses -1.
        QCOMPARE(readFile(saved), servedSize < 0 ? served : served.left(servedSize));
    }
    for (const QString &request : imageRequests())
        QVERIFY2(!request.contains(u"510_cd"_s), qPrintable(request));
    // No row beeps, not even when both sizes are missing.
    QCOMPARE(view.beeps, 0);
}

void TestPhotoFetch::pageWithoutImageClearsClipboardAndBeeps()
{
    // A page with no image addresses at all.
    QVERIFY(site().setPage(PhotoPage, PageFixtures::photoPage({})));
    RecordingView view;
    QVERIFY(!ClassicSet::prepareCookieJars());
    ClassicSet(view).getPhoto(PhotoPage, setFolder(), true);

    // The clipboard is set first and then the beep is given, in that order, and the clipboard is
    // left as an empty string.
    QCOMPARE(view.calls, (QStringList{u"clipboard"_s, u"beep"_s}));
    QCOMPARE(view.clipboard, QString());
    QVERIFY(imageRequests().isEmpty());
    QVERIFY(QDir(folder(u"large"_s)).isEmpty());
    QVERIFY(QDir(folder(u"medium"_s)).isEmpty());
}

void TestPhotoFetch::nothingIsFetchedUntilTheRunAllowsIt()
{
    QVERIFY(site().setPage(PhotoPage, PageFixtures::photoPage({Farm + u"511_ab.jpg"_s})));
    RecordingView view;
    QVERIFY(!ClassicSet::prepareCookieJars());
    // With false, getPhoto neither requests an image nor calls the view at all.
    ClassicSet(view).getPhoto(PhotoPage, setFolder(), false);
    QVERIFY(imageRequests().isEmpty());
    QVERIFY(view.calls.isEmpty());
}

void TestPhotoFetch::stalledLargeImageGivesWayToMedium()
{
    // curl gives up on a transfer that has not moved for a minute.
    QVERIFY(
        site().setPage(PhotoPage, PageFixtures::photoPage({Farm + u"512_ab-largestall.jpg"_s})));
    RecordingView view;
    QVERIFY(!ClassicSet::prepareCookieJars());
    // The stalled large transfer must be abandoned without leaving a file, and the medium copy
    // arrives whole.
    ClassicSet(view).getPhoto(PhotoPage, setFolder(), true);

    QVERIFY(QDir(folder(u"large"_s)).isEmpty());
    QCOMPARE(readFile(folder(u"medium"_s) + u"/512_ab-largestall.jpg"_s),
             FakeSite::imageBytes(Farm + u"512_ab-largestall.jpg"_s));
}

QTEST_GUILESS_MAIN(TestPhotoFetch)
#include "tst_photofetch.moc"
