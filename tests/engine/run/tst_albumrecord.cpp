// SPDX-License-Identifier: MIT
#include "fixtures/filesizelimit.h"
#include "run/albumrecord.h"
#include "text/jsontext.h"

#include <csignal>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using AlbumRecord::Item;
using AlbumRecord::Media;
using AlbumRecord::Status;

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

AlbumRecord::Album album()
{
    AlbumRecord::Album album;
    album.id = u"72177720300000001"_s;
    album.title = u"Kitchen"_s;
    album.ownerId = u"12345678@N02"_s;
    album.ownerName = u"Example Studio"_s;
    album.ownerAlias = u"examplestudio"_s;
    album.address = u"https://flic.kr/s/aHsk"_s;
    album.page = u"https://www.flickr.com/photos/examplestudio/albums/72177720300000001/"_s;
    album.photos = 54;
    album.videos = 2;
    return album;
}

AlbumRecord::Run run(AlbumRecord::Outcome outcome = AlbumRecord::Outcome::Whole)
{
    return {QDateTime(QDate(2026, 12, 14), QTime(10, 31, 7, 450), Qt::UTC), outcome};
}

Item savedPhoto()
{
    Item item;
    item.id = u"52227300001"_s;
    item.media = Media::Photo;
    item.title = u"Kitchen, north wall"_s;
    item.page = u"https://www.flickr.com/photos/examplestudio/52227300001/"_s;
    item.status = Status::Saved;
    item.file = u"large/52227300001_1a2b3c4d5e_b.jpg"_s;
    item.size = u"l"_s;
    item.width = 1024;
    item.height = 683;
    return item;
}

} // namespace

// album.json: the record of a run, read back as a script would read it.
class TestAlbumRecord final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void wholeFile();
    void item_data();
    void item();
    void outcome_data();
    void outcome();
    void stringsStayWholeAndOnTheirLine_data();
    void stringsStayWholeAndOnTheirLine();
    void unknownAlbumFieldsLeftOut();
    void noPasswordIsKept();
    void failedWriteKeepsTheEarlierRecord();
    void folderThatCannotTakeIt();

private:
    QJsonObject writtenAndRead(const AlbumRecord::Album &album, const QList<Item> &items,
                               AlbumRecord::Outcome outcome = AlbumRecord::Outcome::Whole);
    QString recordPath() const { return m_dir->filePath(AlbumRecord::FileName); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestAlbumRecord::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QJsonObject TestAlbumRecord::writtenAndRead(const AlbumRecord::Album &album,
                                            const QList<Item> &items, AlbumRecord::Outcome outcome)
{
    const Failed failed = AlbumRecord::write(m_dir->path(), album, run(outcome), items.size(),
                                             [&items](qsizetype i) { return items.at(i); });
    if (failed)
        qWarning() << failed->subject << failed->detail;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(readFile(recordPath()), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning() << error.errorString() << readFile(recordPath()).left(2000);
    return document.object();
}

void TestAlbumRecord::wholeFile()
{
    // The layout a person reads: fields in the documented order, one item a line,
    // numbers as numbers, the run's time in UTC to the second.
    Item video;
    video.id = u"52227300009"_s;
    video.media = Media::Video;
    video.page = u"https://www.flickr.com/photos/examplestudio/52227300009/"_s;
    video.status = Status::NotDownloaded;
    video.reason = u"not a video"_s;
    const QList<Item> items = {savedPhoto(), video};

    const mode_t mask = ::umask(022);
    const Failed failed = AlbumRecord::write(m_dir->path(), album(), run(), items.size(),
                                             [&items](qsizetype i) { return items.at(i); });
    ::umask(mask);
    QVERIFY(!failed);

    const QByteArray expected =
        R"({
  "album": {"id": "72177720300000001", "title": "Kitchen", "owner": {"id": "12345678@N02", "name": "Example Studio", "alias": "examplestudio"}, "address": "https://flic.kr/s/aHsk", "page": "https://www.flickr.com/photos/examplestudio/albums/72177720300000001/", "photos": 54, "videos": 2},
  "run": {"ended": "2026-12-14T10:31:07Z", "by": ")" +
        AlbumRecord::producer().toUtf8() + R"(", "outcome": "whole"},
  "items": [
    {"position": 1, "id": "52227300001", "media": "photo", "title": "Kitchen, north wall", "page": "https://www.flickr.com/photos/examplestudio/52227300001/", "status": "saved", "file": "large/52227300001_1a2b3c4d5e_b.jpg", "size": "l", "width": 1024, "height": 683},
    {"position": 2, "id": "52227300009", "media": "video", "page": "https://www.flickr.com/photos/examplestudio/52227300009/", "status": "not downloaded", "reason": "not a video"}
  ]
}
)";
    QCOMPARE(readFile(recordPath()), expected);
    QCOMPARE(AlbumRecord::producer(), u"Albumhaul "_s + QStringLiteral(ALBUMHAUL_VERSION));
    QCOMPARE(QFile::permissions(recordPath()), QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ReadUser | QFile::WriteUser |
                                                   QFile::ReadGroup | QFile::ReadOther);
    // Nothing but the record is left in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{AlbumRecord::FileName});

    // A second run rewrites it whole: nothing of the longer first record remains.
    const QJsonObject second = writtenAndRead(album(), {video});
    QCOMPARE(second.value("items"_L1).toArray().size(), 1);
}

void TestAlbumRecord::item_data()
{
    QTest::addColumn<Item>("given");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("saved photo") << savedPhoto()
                                 << QByteArray(R"({"position": 1, "id": "52227300001",
        "media": "photo", "title": "Kitchen, north wall",
        "page": "https://www.flickr.com/photos/examplestudio/52227300001/", "status": "saved",
        "file": "large/52227300001_1a2b3c4d5e_b.jpg", "size": "l", "width": 1024, "height": 683})");

    Item there = savedPhoto();
    there.status = Status::AlreadyThere;
    there.file = u"original/52227300001_f00dfeed12_o.png"_s;
    there.size = u"o"_s;
    QTest::newRow("already there keeps its file and size") << there << QByteArray(R"({"position": 1,
        "id": "52227300001", "media": "photo", "title": "Kitchen, north wall",
        "page": "https://www.flickr.com/photos/examplestudio/52227300001/",
        "status": "already there", "file": "original/52227300001_f00dfeed12_o.png", "size": "o",
        "width": 1024, "height": 683})");

    // What is only true of an item in the folder is never said of one that is not.
    Item missing = savedPhoto();
    missing.status = Status::NotDownloaded;
    missing.reason = u"the service answered 404 Not Found"_s;
    QTest::newRow("not downloaded: reason, no file") << missing << QByteArray(R"({"position": 1,
        "id": "52227300001", "media": "photo", "title": "Kitchen, north wall",
        "page": "https://www.flickr.com/photos/examplestudio/52227300001/",
        "status": "not downloaded", "reason": "the service answered 404 Not Found"})");

    Item reasonOnSaved = savedPhoto();
    reasonOnSaved.reason = u"waiting budget spent"_s;
    QTest::newRow("saved: no reason") << reasonOnSaved << QByteArray(R"({"position": 1,
        "id": "52227300001", "media": "photo", "title": "Kitchen, north wall",
        "page": "https://www.flickr.com/photos/examplestudio/52227300001/", "status": "saved",
        "file": "large/52227300001_1a2b3c4d5e_b.jpg", "size": "l", "width": 1024, "height": 683})");

    Item video;
    video.id = u"52227300009"_s;
    video.media = Media::Video;
    video.status = Status::Saved;
    video.file = u"video/52227300009.mp4"_s;
    video.size = u"video:700"_s;
    QTest::newRow("video without pixels") << video << QByteArray(R"({"position": 1,
        "id": "52227300009", "media": "video", "status": "saved",
        "file": "video/52227300009.mp4", "size": "video:700"})");

    // The sets of 2008 give neither title, id nor size: nothing is invented for them.
    Item classic;
    classic.page = u"http://www.flickr.com/photos/tester/72157600000000002001/"_s;
    classic.status = Status::Saved;
    classic.file = u"72157600000000002001_abc_b.jpg"_s;
    QTest::newRow("a set of 2008") << classic << QByteArray(R"({"position": 1,
        "page": "http://www.flickr.com/photos/tester/72157600000000002001/", "status": "saved",
        "file": "72157600000000002001_abc_b.jpg"})");

    Item zero = savedPhoto();
    zero.width = 0;
    zero.height = -1;
    QTest::newRow("zero is a number, -1 unknown") << zero << QByteArray(R"({"position": 1,
        "id": "52227300001", "media": "photo", "title": "Kitchen, north wall",
        "page": "https://www.flickr.com/photos/examplestudio/52227300001/", "status": "saved",
        "file": "large/52227300001_1a2b3c4d5e_b.jpg", "size": "l", "width": 0})");
}

void TestAlbumRecord::item()
{
    QFETCH(Item, given);
    QFETCH(QByteArray, expected);
    const QJsonObject record = writtenAndRead(album(), {given});
    const QJsonArray items = record.value("items"_L1).toArray();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.at(0).toObject(), QJsonDocument::fromJson(expected).object());
}

void TestAlbumRecord::outcome_data()
{
    QTest::addColumn<AlbumRecord::Outcome>("outcome");
    QTest::addColumn<QString>("name");
    QTest::newRow("whole") << AlbumRecord::Outcome::Whole << u"whole"_s;
    QTest::newRow("partial") << AlbumRecord::Outcome::Partial << u"partial"_s;
    QTest::newRow("stopped") << AlbumRecord::Outcome::Stopped << u"stopped"_s;
}

void TestAlbumRecord::outcome()
{
    QFETCH(AlbumRecord::Outcome, outcome);
    // An album of no items is still a list, not a missing one.
    const QJsonObject record = writtenAndRead(album(), {}, outcome);
    QTEST(record.value("run"_L1).toObject().value("outcome"_L1).toString(), "name");
    QVERIFY(record.value("items"_L1).isArray());
    QVERIFY(record.value("items"_L1).toArray().isEmpty());
}

void TestAlbumRecord::stringsStayWholeAndOnTheirLine_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("written");
    // The title as the record keeps it: controls that could steer a terminal are gone.
    QTest::addColumn<QString>("kept");
    QTest::newRow("quotes and backslashes")
        << u"say \"hi\" \\o/"_s << QByteArray(R"("say \"hi\" \\o/")") << u"say \"hi\" \\o/"_s;
    QTest::newRow("line breaks and tabs")
        << u"a\nb\r\tc"_s << QByteArray(R"("a\u000ab\u000d\u0009c")") << u"a b c"_s;
    QTest::newRow("nul, escape, delete")
        << u"a\0b\x1b[31mc\x7f"_s << QByteArray(R"("a\u0000b\u001b[31mc\u007f")") << u"ab[31mc"_s;
    QTest::newRow("line separators")
        << u"a\u2028b\u2029c"_s << QByteArray(R"("a\u2028b\u2029c")") << u"a b c"_s;
    QTest::newRow("accents and CJK as UTF-8")
        << u"été 東京 🌉"_s << u"\"été 東京 🌉\""_s.toUtf8() << u"été 東京 🌉"_s;
    QTest::newRow("html stays text")
        << u"</script><b>&amp;"_s << QByteArray(R"("</script><b>&amp;")") << u"</script><b>&amp;"_s;
}

void TestAlbumRecord::stringsStayWholeAndOnTheirLine()
{
    // A title a page gave never breaks the file or its one-item-a-line layout, and
    // steers no terminal the file is printed on.
    QFETCH(QString, title);
    QFETCH(QByteArray, written);
    QCOMPARE(JsonObjectText::quoted(title), written);
    Item given = savedPhoto();
    given.title = title;
    const QJsonObject record = writtenAndRead(album(), {given});
    QTEST(record.value("items"_L1).toArray().at(0).toObject().value("title"_L1).toString(), "kept");
    QCOMPARE(readFile(recordPath()).count('\n'), 7);
}

void TestAlbumRecord::unknownAlbumFieldsLeftOut()
{
    AlbumRecord::Album classic;
    classic.id = u"72157600000000002"_s;
    classic.address = u"http://www.flickr.com/photos/tester/sets/72157600000000002/"_s;
    const QJsonObject record = writtenAndRead(classic, {});
    QCOMPARE(record.value("album"_L1).toObject(),
             (QJsonObject{{"id"_L1, classic.id}, {"address"_L1, classic.address}}));
}

void TestAlbumRecord::noPasswordIsKept()
{
    AlbumRecord::Album typed = album();
    typed.address = u"https://me:secret@www.flickr.com/photos/a/albums/72177720300000001"_s;
    typed.page = u"https://me:secret@www.flickr.com/photos/a/albums/72177720300000001/"_s;
    Item item = savedPhoto();
    item.page = u"https://me:secret@www.flickr.com/photos/a/52227300001/"_s;
    const QJsonObject record = writtenAndRead(typed, {item});
    QVERIFY(!readFile(recordPath()).contains("secret"));
    QCOMPARE(record.value("album"_L1).toObject().value("address"_L1).toString(),
             u"https://me@www.flickr.com/photos/a/albums/72177720300000001"_s);
}

void TestAlbumRecord::failedWriteKeepsTheEarlierRecord()
{
    QVERIFY(!writtenAndRead(album(), {savedPhoto()}).isEmpty());
    const QByteArray earlier = readFile(recordPath());

    // Far more than the limit lets through: the write fails part way.
    const QList<Item> many(5000, savedPhoto());
    Failed failed;
    {
        const FileSizeLimit limit(64 * 1024);
        QVERIFY(limit.isSet());
        failed = AlbumRecord::write(m_dir->path(), album(), run(), many.size(),
                                    [&many](qsizetype i) { return many.at(i); });
    }
    QVERIFY(failed);
    QCOMPARE(failed->cause, Failure::Cause::CannotWrite);
    QCOMPARE(failed->subject, recordPath());
    QCOMPARE(failed->detail, u"File too large"_s);
    QCOMPARE(readFile(recordPath()), earlier);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{AlbumRecord::FileName});
}

void TestAlbumRecord::folderThatCannotTakeIt()
{
    // A folder gone (or never made): the record's own path and the system's words.
    const QString gone = m_dir->filePath(u"gone"_s);
    const Failed failed =
        AlbumRecord::write(gone, album(), run(), 0, [](qsizetype) { return Item(); });
    QVERIFY(failed);
    QCOMPARE(failed->subject, gone + u"/album.json"_s);
    QCOMPARE(failed->detail, u"No such file or directory"_s);
}

QTEST_GUILESS_MAIN(TestAlbumRecord)
#include "tst_albumrecord.moc"
