// SPDX-License-Identifier: MIT
#include "client/fakesite.h"
#include "fetch/imagestream.h"
#include "fetch/streampool.h"
#include "fixtures/sitetestcase.h"
#include "shell/commandlines.h"
#include "shell/shell.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString Host = u"https://live.staticflickr.com/65535/"_s;

// A large image of today's image host; the marker makes the fake answer it so.
QString largeImage(int id, const QString &marker = {})
{
    return Host + QString::number(id) + u"_ab"_s + (marker.isEmpty() ? QString() : u'-' + marker) +
           u"_b.jpg"_s;
}

} // namespace

// Many images through one curl, heard of one by one as they end.
class TestImageStream : public SiteTestCase
{
    Q_OBJECT

private slots:
    void linesComeAsTransfersEnd();
    void collectedImagesTakeTheirNames();
    void imageThatCannotTakeItsNameIsNotSaved();
    void askedToSlowDown_data();
    void askedToSlowDown();
    void retryAfterForms_data();
    void retryAfterForms();
    void poolEndsAStreamNoJobOfWhichIsWanted();

private:
    QString folder() const { return sandbox().desktop(); }
    PhotoFetch::Job job(const QString &address) const
    {
        return {address, folder(), address.mid(address.lastIndexOf(u'/') + 1)};
    }
    // Everything the stream left in the folder, hidden entries included.
    QStringList entries() const
    {
        return QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                        QDir::Name);
    }
};

void TestImageStream::linesComeAsTransfersEnd()
{
    // curl buffers what it prints to a pipe until it exits: the line of a finished
    // transfer would wait for a stalled one, and with it the whole run.
    const QTemporaryDir parts;
    QVERIFY(parts.isValid());
    QFile config(parts.filePath(u"transfers"_s));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(
        CommandLines::transfersConfig({{largeImage(1), parts.filePath(u"0"_s)},
                                       {largeImage(2, u"largestall"_s), parts.filePath(u"1"_s)}})
            .toUtf8());
    config.close();
    Shell shell;
    shell.start(CommandLines::downloadStream(config.fileName(), false));
    QList<QByteArray> lines;
    while (lines.isEmpty() && shell.hasMoreLines())
        lines = shell.takeLines(true);
    QCOMPARE(lines, QList<QByteArray>{"0 200 0 "});
    // The stalled transfer still runs; the shell's end kills it.
    QVERIFY(shell.hasMoreLines());
}

void TestImageStream::collectedImagesTakeTheirNames()
{
    const QList<PhotoFetch::Job> jobs{job(largeImage(1)), job(largeImage(2, u"large404"_s)),
                                      job(largeImage(3, u"largestall"_s)),
                                      job(largeImage(4, u"largesignin"_s))};
    {
        ImageStream stream(folder(), jobs, false);
        QCOMPARE(stream.collect(0)->outcome, PhotoFetch::Outcome::Arrived);
        QCOMPARE(stream.collect(1)->outcome, PhotoFetch::Outcome::Failed);
        QCOMPARE(stream.collect(3)->outcome, PhotoFetch::Outcome::Failed);
        QVERIFY(!stream.failedAlready(2));
        // Only what was collected and arrived stands under a photo's name.
        QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList{jobs.at(0).fileName});
        QCOMPARE(FakeSite::imageBytes(jobs.at(0).address), [&] {
            QFile file(folder() + u'/' + jobs.at(0).fileName);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }());
        stream.stop();
        QVERIFY(!stream.collect(2));
    }
    // The stream's private folder went with it, parts and list of transfers.
    QCOMPARE(entries(), QStringList{jobs.at(0).fileName});
}

void TestImageStream::imageThatCannotTakeItsNameIsNotSaved()
{
    // A folder stands at the second photo's name: its image arrives whole, but cannot be
    // put in place.
    const QList<PhotoFetch::Job> jobs{job(largeImage(1)), job(largeImage(2)), job(largeImage(3))};
    QVERIFY(QDir(folder()).mkdir(jobs.at(1).fileName));
    {
        ImageStream stream(folder(), jobs, false);
        QCOMPARE(stream.collect(0)->outcome, PhotoFetch::Outcome::Arrived);
        QCOMPARE(stream.collect(1)->outcome, PhotoFetch::Outcome::Failed);
        QCOMPARE(stream.collect(2)->outcome, PhotoFetch::Outcome::Arrived);
    }
    QCOMPARE(entries(),
             (QStringList{jobs.at(0).fileName, jobs.at(1).fileName, jobs.at(2).fileName}));
    QVERIFY(QFileInfo(folder() + u'/' + jobs.at(1).fileName).isDir());
    QVERIFY(QDir(folder() + u'/' + jobs.at(1).fileName).isEmpty());
}

void TestImageStream::askedToSlowDown_data()
{
    QTest::addColumn<bool>("oneAtATime");
    QTest::newRow("several at once: the stream stops") << false;
    QTest::newRow("one at a time: the stream goes on") << true;
}

void TestImageStream::askedToSlowDown()
{
    QFETCH(bool, oneAtATime);
    const QList<PhotoFetch::Job> jobs{job(largeImage(1, u"large429always"_s)),
                                      job(largeImage(2, oneAtATime ? QString() : u"largestall"_s))};
    ImageStream stream(folder(), jobs, oneAtATime);
    const std::optional<PhotoFetch::Result> first = stream.collect(0);
    QCOMPARE(first->outcome, PhotoFetch::Outcome::Throttled);
    QCOMPARE(first->retryAfterSeconds, 1);
    QVERIFY(stream.wasThrottled());
    QCOMPARE(stream.isStopped(), !oneAtATime);
    const std::optional<PhotoFetch::Result> second = stream.collect(1);
    QCOMPARE(second.has_value(), oneAtATime);
    if (oneAtATime)
        QCOMPARE(second->outcome, PhotoFetch::Outcome::Arrived);
}

void TestImageStream::retryAfterForms_data()
{
    // The marker's Retry-After (see fakesite.h), and the wait read from it: a date is
    // 30 s ahead when the server sends it.
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("aDate");
    QTest::newRow("IMF-fixdate") << u"imf"_s << true;
    QTest::newRow("RFC 850") << u"rfc850"_s << true;
    QTest::newRow("asctime") << u"asctime"_s << true;
    QTest::newRow("negative") << u"negative"_s << false;
    QTest::newRow("fraction") << u"fraction"_s << false;
    QTest::newRow("past the integer range") << u"huge"_s << false;
    QTest::newRow("garbage") << u"garbage"_s << false;
}

void TestImageStream::retryAfterForms()
{
    // A date was read as "Wed," and so as no value; "-5" and "1.5" were not told apart
    // from a missing header by design, "99999999999" only by luck.
    QFETCH(QString, form);
    QFETCH(bool, aDate);
    ImageStream stream(folder(), {job(largeImage(1, u"large429in"_s + form))}, true);
    const std::optional<PhotoFetch::Result> result = stream.collect(0);
    QCOMPARE(result->outcome, PhotoFetch::Outcome::Throttled);
    if (aDate) {
        QVERIFY2(result->retryAfterSeconds >= 28 && result->retryAfterSeconds <= 30,
                 qPrintable(QString::number(result->retryAfterSeconds)));
    } else {
        QCOMPARE(result->retryAfterSeconds, -1);
    }
}

void TestImageStream::poolEndsAStreamNoJobOfWhichIsWanted()
{
    // A stream that lived on once its items were done with would keep its curl, and a
    // stalled transfer of it, running to the end of the run.
    StreamPool pool;
    const QList<StreamPool::Ticket> first =
        pool.start(folder(), {job(largeImage(1)), job(largeImage(2, u"largestall"_s))}, false);
    const QList<StreamPool::Ticket> second = pool.start(folder(), {job(largeImage(3))}, false);
    QCOMPARE(first.size(), 2);
    QCOMPARE(pool.streamCount(), 2);

    const std::optional<PhotoFetch::Result> one = pool.collect(first.at(0));
    QVERIFY(one && one->outcome == PhotoFetch::Outcome::Arrived);
    QCOMPARE(pool.streamCount(), 2);
    // The stalled one is not waited for: dropping it ends its stream and its part files.
    pool.drop(first.at(1));
    QCOMPARE(pool.streamCount(), 1);
    QVERIFY(pool.collect(second.at(0)).has_value());
    QCOMPARE(pool.streamCount(), 0);
    QCOMPARE(entries(), (QStringList{QFileInfo(largeImage(1)).fileName(),
                                     QFileInfo(largeImage(3)).fileName()}));
    QVERIFY(!pool.wasThrottled());
    QVERIFY(pool.start(folder(), {}, false).isEmpty());
    QCOMPARE(pool.streamCount(), 0);
}

QTEST_GUILESS_MAIN(TestImageStream)
#include "tst_imagestream.moc"
