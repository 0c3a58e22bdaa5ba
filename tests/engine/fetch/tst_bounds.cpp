// SPDX-License-Identifier: MIT
#include "fixtures/pagefixtures.h"
#include "fixtures/recordingview.h"
#include "fixtures/sitetestcase.h"
#include "run/setdownloader.h"
#include "shell/commandlines.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QTest>

using namespace Qt::StringLiterals;

// Whatever a server sends, each transfer ends within its stated bound: pages and images
// that trickle, or never end.
class TestBounds final : public SiteTestCase
{
    Q_OBJECT

private slots:
    void pagesEnd_data();
    void pagesEnd();
    void imagesEnd_data();
    void imagesEnd();

private:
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

void TestBounds::pagesEnd_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("overflows");
    QTest::newRow("trickling page") << u"http://www.flickr.com/trickle/sets/1/"_s << false;
    // Endless links once grew the application past a gigabyte: now the command's output
    // runs past its limit and counts as a failed fetch.
    QTest::newRow("endless page of links") << u"http://www.flickr.com/endless/sets/1/"_s << true;
}

void TestBounds::pagesEnd()
{
    QFETCH(QString, address);
    QFETCH(bool, overflows);
    const QDeadlineTimer bound((CommandLines::PageSeconds + 10) * 1000);
    RecordingView view;
    SetDownloader engine(view);
    const QString links = engine.getFirstPage(address);
    if (overflows)
        QCOMPARE(links, QString());
    QVERIFY2(!bound.hasExpired(), "the page fetch outlived its time limit");
}

void TestBounds::imagesEnd_data()
{
    QTest::addColumn<QString>("setId");
    QTest::addColumn<QString>("image");
    QTest::newRow("endless image")
        << u"101"_s << u"http://farm1.static.flickr.com/endless/1_a.jpg"_s;
    QTest::newRow("trickling image")
        << u"102"_s << u"http://farm1.static.flickr.com/trickle/1_a.jpg"_s;
}

void TestBounds::imagesEnd()
{
    QFETCH(QString, setId);
    QFETCH(QString, image);
    const QString address = u"http://www.flickr.com/photos/x/sets/"_s + setId + u'/';
    const QString link = u"/photos/x/1/in/set-"_s + setId + u'/';
    QVERIFY(site().setPage(address, PageFixtures::setPage({link})));
    QVERIFY(site().setPage(u"http://www.flickr.com"_s + link, PageFixtures::photoPage({image})));

    // The large and the medium download each have their own bound.
    const QDeadlineTimer bound((2 * CommandLines::ImageSeconds + 10) * 1000);
    RecordingView view;
    view.addressText = address;
    QCOMPARE(SetDownloader(view).getTheSet(), RunOutcome::Finished);
    QVERIFY2(!bound.hasExpired(), "the downloads outlived their time limits");
    QCOMPARE(filesUnder(sandbox().desktop() + u'/' + setId + u"/large"_s), QStringList());
    QCOMPARE(filesUnder(sandbox().desktop() + u'/' + setId + u"/medium"_s), QStringList());
}

QTEST_GUILESS_MAIN(TestBounds)
#include "tst_bounds.moc"
