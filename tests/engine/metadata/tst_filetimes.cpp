// SPDX-License-Identifier: MIT
#include "metadata/filetimes.h"

#include <ctime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// A saved file dated by its item: the date taken on this machine's clock, else the
// upload time, else left alone.
class TestFileTimes final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void modificationTime_data();
    void modificationTime();
    void linkNotFollowed();
    void missingFile();

private:
    QString newFile(const QString &name);

    QTemporaryDir m_dir;
};

// A zone with daylight saving, so that reading the camera's clock as UTC, or in the
// wrong season, shows.
void TestFileTimes::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("TZ", "America/New_York");
    tzset();
}

QString TestFileTimes::newFile(const QString &name)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("image") != 5)
        return {};
    return path;
}

void TestFileTimes::modificationTime_data()
{
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("uploaded");
    // UTC; empty when the file keeps the time it has.
    QTest::addColumn<QString>("expected");

    QTest::newRow("taken, summer")
        << u"2012-09-14T13:02:57"_s << u"2012-09-14T20:03:53Z"_s << u"2012-09-14T17:02:57Z"_s;
    QTest::newRow("taken, winter")
        << u"2012-12-24T18:00:00"_s << QString() << u"2012-12-24T23:00:00Z"_s;
    QTest::newRow("month, as the service writes it")
        << u"2011-06-01T00:00:00"_s << QString() << u"2011-06-01T04:00:00Z"_s;
    // 02:30 did not happen in New York that night: read as the clock before the change.
    QTest::newRow("in the hour clocks skip")
        << u"2012-03-11T02:30:00"_s << u"2012-03-12T20:00:00Z"_s << u"2012-03-11T07:30:00Z"_s;
    QTest::newRow("before 1970") << u"1950-01-01T00:00:00"_s << QString()
                                 << u"1950-01-01T05:00:00Z"_s;
    QTest::newRow("only uploaded")
        << QString() << u"2012-09-14T20:03:53Z"_s << u"2012-09-14T20:03:53Z"_s;
    QTest::newRow("neither") << QString() << QString() << QString();
}

void TestFileTimes::modificationTime()
{
    QFETCH(QString, taken);
    QFETCH(QString, uploaded);
    QFETCH(QString, expected);
    const QString path = newFile(u"photo.jpg"_s);
    QVERIFY(!path.isEmpty());
    const QDateTime before = QFileInfo(path).lastModified();

    ItemFacts facts;
    facts.taken = taken;
    facts.uploaded = uploaded;
    QVERIFY(setFileTimeOf(path, facts));

    const QDateTime after = QFileInfo(path).lastModified().toUTC();
    if (expected.isEmpty())
        QCOMPARE(after, before.toUTC());
    else
        QCOMPARE(after.toString(Qt::ISODate), expected);
}

void TestFileTimes::linkNotFollowed()
{
    const QString target = newFile(u"target.jpg"_s);
    QVERIFY(!target.isEmpty());
    const QString link = m_dir.filePath(u"link.jpg"_s);
    QVERIFY(QFile::link(target, link));
    const QDateTime before = QFileInfo(target).lastModified();

    ItemFacts facts;
    facts.uploaded = u"2001-01-01T00:00:00Z"_s;
    setFileTimeOf(link, facts);
    QCOMPARE(QFileInfo(target).lastModified(), before);
}

void TestFileTimes::missingFile()
{
    ItemFacts facts;
    facts.uploaded = u"2001-01-01T00:00:00Z"_s;
    QVERIFY(!setFileTimeOf(m_dir.filePath(u"gone.jpg"_s), facts));
    // Nothing due, nothing to fail.
    QVERIFY(setFileTimeOf(m_dir.filePath(u"gone.jpg"_s), ItemFacts()));
}

QTEST_GUILESS_MAIN(TestFileTimes)
#include "tst_filetimes.moc"
