// SPDX-License-Identifier: MIT
#include "classic/classicset.h"
#include "fixtures/pagefixtures.h"
#include "fixtures/recordingview.h"
#include "fixtures/sitetestcase.h"
#include "run/setdownloader.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTest>

using namespace Qt::StringLiterals;

// Whatever a server sends, each transfer ends within its stated bound: pages and images
// that trickle, crawl or never end.
class TestBounds final : public SiteTestCase
{
    Q_OBJECT

private slots:
    void pagesEnd_data();
    void pagesEnd();
    void imagesEnd_data();
    void imagesEnd();
    void mediumImageHasItsOwnBound();

private:
    void checkImageEndsWithin(const QString &setId, const QString &image, int atLeast, int atMost);
    QStringList filesUnder(const QString &folder) const;
};

QStringList TestBounds::filesUnder(const QString &folder) const
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

// The bounds are written out here, not taken from the program, so that raising one
// fails the test. A transfer slower than 512 bytes a second for 30 s has stalled; a page
// takes at most 2 minutes, an image 5. The fake site's "trickle" (2 bytes a second) is
// cut by the stall limit, its "slow" (2560 bytes a second) only by the time bound.
void TestBounds::pagesEnd_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("overflows");
    QTest::addColumn<int>("atLeast");
    QTest::addColumn<int>("atMost");
    QTest::newRow("trickling page")
        << u"http://www.flickr.com/trickle/sets/1/"_s << false << 29 << 40;
    QTest::newRow("slow page") << u"http://www.flickr.com/slow/sets/1/"_s << false << 119 << 130;
    // Endless links once grew the application past a gigabyte: now the command's output
    // runs past its limit and counts as a failed fetch.
    QTest::newRow("endless page of links")
        << u"http://www.flickr.com/endless/sets/1/"_s << true << 0 << 130;
}

void TestBounds::pagesEnd()
{
    QFETCH(QString, address);
    QFETCH(bool, overflows);
    QFETCH(int, atLeast);
    QFETCH(int, atMost);
    QElapsedTimer timer;
    timer.start();
    RecordingView view;
    QVERIFY(!ClassicSet::prepareCookieJars());
    const QString links = ClassicSet(view).getFirstPage(address);
    const qint64 seconds = timer.elapsed() / 1000;
    if (overflows)
        QCOMPARE(links, QString());
    QVERIFY2(seconds >= atLeast, qPrintable(QString::number(seconds) + u" s: ended too soon"_s));
    QVERIFY2(seconds <= atMost, qPrintable(QString::number(seconds) + u" s: outlived its bound"_s));
}

void TestBounds::imagesEnd_data()
{
    QTest::addColumn<QString>("setId");
    QTest::addColumn<QString>("image");
    QTest::addColumn<int>("atLeast");
    QTest::addColumn<int>("atMost");
    QTest::newRow("endless image")
        << u"101"_s << u"http://farm1.static.flickr.com/endless/1_a.jpg"_s << 0 << 610;
    QTest::newRow("trickling image")
        << u"102"_s << u"http://farm1.static.flickr.com/trickle/1_a.jpg"_s << 59 << 80;
}

void TestBounds::imagesEnd()
{
    QFETCH(QString, setId);
    QFETCH(QString, image);
    QFETCH(int, atLeast);
    QFETCH(int, atMost);
    checkImageEndsWithin(setId, image, atLeast, atMost);
}

// The large and the medium download each have their own bound: a missing large image
// leaves the medium one its whole 5 minutes.
void TestBounds::mediumImageHasItsOwnBound()
{
    checkImageEndsWithin(
        u"103"_s, u"http://farm1.static.flickr.com/1/1_a-large404-mediumslow.jpg"_s, 299, 310);
}

void TestBounds::checkImageEndsWithin(const QString &setId, const QString &image, int atLeast,
                                      int atMost)
{
    const QString address = u"http://www.flickr.com/photos/x/sets/"_s + setId + u'/';
    const QString link = u"/photos/x/1/in/set-"_s + setId + u'/';
    QVERIFY(site().setPage(address, PageFixtures::setPage({link})));
    QVERIFY(site().setPage(u"http://www.flickr.com"_s + link, PageFixtures::photoPage({image})));

    QElapsedTimer timer;
    timer.start();
    RecordingView view;
    view.addressText = address;
    QCOMPARE(SetDownloader(view).getTheSet().ending, RunOutcome::Ending::Finished);
    const qint64 seconds = timer.elapsed() / 1000;
    QVERIFY2(seconds >= atLeast, qPrintable(QString::number(seconds) + u" s: ended too soon"_s));
    QVERIFY2(seconds <= atMost,
             qPrintable(QString::number(seconds) + u" s: outlived the bounds"_s));
    QCOMPARE(filesUnder(sandbox().desktop() + u'/' + setId + u"/large"_s), QStringList());
    QCOMPARE(filesUnder(sandbox().desktop() + u'/' + setId + u"/medium"_s), QStringList());
}

QTEST_GUILESS_MAIN(TestBounds)
#include "tst_bounds.moc"
