// SPDX-License-Identifier: MIT
#include "catalogue/albummedia.h"
#include "client/fakesite.h"
#include "client/runexpectations.h"
#include "fetch/videosignature.h"
#include "fixtures/pagefixtures.h"
#include "fixtures/recordingview.h"
#include "fixtures/sitetestcase.h"
#include "run/setdownloader.h"
#include "todays/videostreams.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

// Today's albums with videos, and the record of every item: each video fetched from its
// stream call into video/ or reported with its reason, never replaced by a still frame;
// album.json beside README.TXT; one file name one item.
class TestAlbumMedia final : public SiteTestCase
{
    Q_OBJECT

private slots:
    void videos_data();
    void videos();
    void streamOfAnotherVideoIsRefused();
    void secondRunFetchesNothingAgain();
    void recordOfATodaysAlbum();
    void recordOfASetOf2008();
    void recordThatCannotBeWrittenFailsTheRun();
    void itemsThatShareAFileName_data();
    void itemsThatShareAFileName();

private:
    // Every path the tests check is built from this folder: the sandbox desktop joined to the
    // album or set id with a slash.
    QString folder(const QString &id) const { return sandbox().desktop() + u'/' + id; }
    // Reads album.json from the album's folder. It returns an empty object when the file is
    // missing or is no JSON object, so any field checked afterwards compares as absent rather than
    // failing here.
    QJsonObject record(const QString &id) const;
    // Runs once over the address already set on the view. largest defaults to false, so only the
    // tests that pass true ask for the largest sizes.
    RunOutcome run(RecordingView &view, bool largest = false);
};

// Builds fresh options on each call with only largest set, then runs one SetDownloader that
// reports to the given view. Any two calls therefore share nothing but the sandbox folder and the
// fake site's state.
RunOutcome TestAlbumMedia::run(RecordingView &view, bool largest)
{
    RunOptions options;
    options.largest = largest;
    return SetDownloader(view).getTheSet(options);
}

QJsonObject TestAlbumMedia::record(const QString &id) const
{
    // If album.json is absent or unreadable, this returns an empty object. If the file is not
    // valid JSON, fromJson gives a null document whose object() is also empty.
    QFile file(folder(id) + u"/album.json"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

namespace {

// Gives an item's page under the alias "tester", ending in a slash. The record's "page" field and
// the README line are compared against it character for character, so the slash matters.
QString pageOf(const QString &photoId)
{
    return u"https://www.flickr.com/photos/tester/"_s + photoId + u'/';
}

// Returns an empty array when the file cannot be opened. A missing README then fails the contains
// check, and two missing files would compare equal.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each row names one position k in the same album, the size the record should give for it, and the
// reason it was not fetched; an empty reason means the video is saved.
void TestAlbumMedia::videos_data()
{
    // k is a 1-based position in the album; it picks the item id and indexes the record's items at
    // k - 1.
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("reason");

    // One of each kind the fake offers (catalogue/albummedia.h); the album holds them all.
    QTest::newRow("several types: the best") << 4 << u"video:1080p"_s << QString();
    // Here the best size is a numeric stream type, and the record keeps it with the "video:"
    // prefix, as in the row above.
    QTest::newRow("a number type") << 8 << u"video:700"_s << QString();
    // The three rows with a reason expect no file under video/ and a "Not downloaded" line in
    // README.TXT.
    QTest::newRow("the call fails") << 12 << QString() << u"the stream call failed"_s;
    QTest::newRow("a stream that is gone")
        << 16 << QString() << u"the service answered 404 Not Found"_s;
    // The stream answers but its bytes are a JPEG, so the first bytes fail the video signature
    // check and the item is reported instead of saved.
    QTest::newRow("a stream that is a JPEG") << 20 << QString() << u"not a video"_s;
}

void TestAlbumMedia::videos()
{
    QFETCH(int, k);
    QFETCH(QString, size);
    QFETCH(QString, reason);
    // The album's counts checked below, 24 listed and 6 videos, match these two arguments. Every
    // row runs the same album, so the totals are the same in each row.
    const QString albumId = freshAlbumId(6, 24);
    const QString id = FakeSite::albumPhotoId(albumId, k);
    // RecordingView keeps every message the run sends, so the single completion message can be
    // compared whole.
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    // With the largest size asked for, a video's url_o (a still frame) is listed too.
    const RunOutcome outcome = run(view, true);

    // A run that could not fetch some videos still ends as Finished; the misses are only reported.
    QCOMPARE(outcome.ending, RunOutcome::Ending::Finished);
    QCOMPARE(outcome.listed, 24);
    QCOMPARE(outcome.videos, 6);
    // 3 saved plus 3 not downloaded accounts for all 6 videos, so no video is left uncounted.
    QCOMPARE(outcome.savedVideo, 3);
    QCOMPARE(outcome.notDownloaded.size(), 3);
    // The run sends exactly one message: the completion sentence, then the note about the 6
    // videos, then the note about 3 items not downloaded.
    QCOMPARE(view.messages,
             QStringList{RunExpectations::completionSentence(albumId, 24, view.addressText) +
                         u"  6 of them were videos."_s + RunExpectations::notDownloadedNote(3)});

    // Video files sit in the album's video/ folder under the item id with an .mp4 extension.
    const QString file = folder(albumId) + u"/video/"_s + id + u".mp4"_s;
    // The file exists exactly when the row expects no reason, so a failed fetch must leave no
    // partial file behind.
    QCOMPARE(QFile::exists(file), reason.isEmpty());
    if (reason.isEmpty())
        QVERIFY(startsLikeAVideo(readAll(file).left(VideoSignatureBytes)));
    else
        QVERIFY(readAll(folder(albumId) + u"/README.TXT"_s)
                    .contains((u"\nNot downloaded: "_s + pageOf(id)).toUtf8()));
    // A video's frames are never fetched in its place, nor kept anywhere.
    const QStringList requests = site().pageRequests();
    // Any request to the image host that names this id must be a /video/ path. A still frame
    // fetched in the video's place would lack that part.
    for (const QString &request : requests) {
        if (request.contains(u"live.staticflickr.com"_s) && request.contains(id))
            QVERIFY2(request.contains(u"/video/"_s), qPrintable(request));
    }
    // Files are checked by prefix because a still frame's name would begin with the id followed by
    // the size and extension.
    for (const QString &sub : {u"large"_s, u"medium"_s, u"original"_s}) {
        for (const QString &name : files(albumId, sub))
            QVERIFY2(!name.startsWith(id), qPrintable(name));
    }
    // One stream call a video.
    const QString call = u"method=flickr.video.getStreamInfo&photo_id="_s + id + u'&';
    // Exactly one call is allowed, so a retry or a second lookup of the same video fails the test.
    QCOMPARE(requests.filter(call).size(), 1);

    // The record lists items in album order, so position k sits at index k - 1.
    const QJsonObject entry = record(albumId)[u"items"_s].toArray().at(k - 1).toObject();
    QCOMPARE(entry[u"position"_s].toInt(), k);
    QCOMPARE(entry[u"id"_s].toString(), id);
    QCOMPARE(entry[u"media"_s].toString(), u"video"_s);
    QCOMPARE(entry[u"page"_s].toString(), pageOf(id));
    // status is only ever "saved" or "not downloaded" for these rows; a video never counts as
    // saved because of a still frame.
    QCOMPARE(entry[u"status"_s].toString(), reason.isEmpty() ? u"saved"_s : u"not downloaded"_s);
    QCOMPARE(entry[u"size"_s].toString(), size);
    QCOMPARE(entry[u"reason"_s].toString(), reason);
    // The file is given relative to the album folder, and it is empty when nothing was saved.
    QCOMPARE(entry[u"file"_s].toString(),
             reason.isEmpty() ? u"video/"_s + id + u".mp4"_s : QString());
}

void TestAlbumMedia::streamOfAnotherVideoIsRefused()
{
    // Video 4's stream call names video 8's stream: kept, video 8 would be saved as video 4.
    const QString albumId = freshAlbumId(6, 24);
    const QString id = FakeSite::albumPhotoId(albumId, 4);
    // section(u'_', 1, 1) takes the second '_'-separated field; for a name of the form a_b_c.jpg
    // it yields b. This lets the test form video 4's stream call address as the run will request
    // it.
    const QString secret = FakeSite::albumFileName(albumId, 4, u"b"_s).section(u'_', 1, 1);
    const QString otherStream = AlbumMedia::streamUrl(albumId, 8, u"700"_s);
    // The forged reply offers one stream, of type orig, whose address is video 8's stream.
    const QByteArray reply = (u"{\"streams\":{\"stream\":[{\"type\":\"orig\",\"_content\":\""_s +
                              otherStream + u"\"}]},\"stat\":\"ok\"}"_s)
                                 .toUtf8();
    // Overrides the fake's answer for video 4's stream call only. QVERIFY fails the test at once
    // if the site does not take the page.
    QVERIFY(site().setPage(videoStreamsAddress(FakeSite::siteKey(), id, secret), reply, 200,
                           "application/json"));
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    const RunOutcome outcome = run(view);

    // Of the album's three good videos, 4 is now lost; 8 is saved as itself alone.
    QCOMPARE(outcome.savedVideo, 2);
    QVERIFY(!QFile::exists(folder(albumId) + u"/video/"_s + id + u".mp4"_s));
    // Video 8's stream path is fetched once, for video 8 itself; it is not fetched a second time
    // on behalf of video 4.
    QCOMPARE(site().pageRequests().filter(QUrl(otherStream).path()).size(), 1);
    // Index 3 is position 4, the video whose stream was forged.
    const QJsonObject entry = record(albumId)[u"items"_s].toArray().at(3).toObject();
    QCOMPARE(entry[u"status"_s].toString(), u"not downloaded"_s);
    // A refused stream counts as no stream at all, so the reason given is the same as when none is
    // offered.
    QCOMPARE(entry[u"reason"_s].toString(), u"no stream offered"_s);
}

void TestAlbumMedia::secondRunFetchesNothingAgain()
{
    // An album of 8 items, 6 of them videos; the first run saves 2 of those videos.
    const QString albumId = freshAlbumId(6, 8);
    RecordingView first;
    first.addressText = FakeSite::albumAddress(albumId);
    QCOMPARE(run(first).savedVideo, 2);
    // The first record is kept so its file and size fields can be compared with the rewritten one.
    const QJsonArray before = record(albumId)[u"items"_s].toArray();

    // Clears the first run's requests so the checks below see only what the second run asked for.
    site().clearRequests();
    RecordingView again;
    again.addressText = first.addressText;
    const RunOutcome outcome = run(again);
    // Every one of the 8 items counts as already there, and none is fetched again.
    QCOMPARE(outcome.alreadyThere, 8);
    QCOMPARE(outcome.saved(), 0);
    QVERIFY(outcome.isWhole());
    // The second run fetches no image at all.
    QCOMPARE(imageRequests(), QStringList());
    // Neither a stream call nor a video fetch is made, so known videos cost no request.
    for (const QString &request : site().pageRequests())
        QVERIFY2(!request.contains(u"getStreamInfo"_s) && !request.contains(u"/video/"_s),
                 qPrintable(request));
    // Rewritten whole: each item already there keeps its file and the size it was saved in.
    const QJsonArray after = record(albumId)[u"items"_s].toArray();
    QCOMPARE(after.size(), 8);
    // Compares item by item, so a change of order between the records would also fail.
    for (qsizetype i = 0; i < after.size(); ++i) {
        QCOMPARE(after.at(i)[u"status"_s].toString(), u"already there"_s);
        QCOMPARE(after.at(i)[u"file"_s], before.at(i)[u"file"_s]);
        QCOMPARE(after.at(i)[u"size"_s], before.at(i)[u"size"_s]);
    }
    // The record written by the second run still calls the set whole.
    QCOMPARE(record(albumId)[u"run"_s][u"outcome"_s].toString(), u"whole"_s);
}

void TestAlbumMedia::recordOfATodaysAlbum()
{
    // An album of 5 items with 1 video, which the photo and video counts below check.
    const QString albumId = freshAlbumId(6, 5);
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    QCOMPARE(run(view).ending, RunOutcome::Ending::Finished);

    const QJsonObject json = record(albumId);
    const QJsonObject album = json[u"album"_s].toObject();
    QCOMPARE(album[u"id"_s].toString(), albumId);
    // The fake titles each album "Album " followed by the last six characters of its id.
    QCOMPARE(album[u"title"_s].toString(), u"Album "_s + albumId.right(6));
    QCOMPARE(album[u"owner"_s][u"id"_s].toString(), FakeSite::ownerNsid());
    QCOMPARE(album[u"owner"_s][u"alias"_s].toString(), u"tester"_s);
    QCOMPARE(album[u"address"_s].toString(), view.addressText);
    QCOMPARE(album[u"page"_s].toString(),
             u"https://www.flickr.com/photos/tester/albums/"_s + albumId + u'/');
    // The 4 photos and 1 video add up to the 5 items listed below.
    QCOMPARE(album[u"photos"_s].toInt(), 4);
    QCOMPARE(album[u"videos"_s].toInt(), 1);
    QCOMPARE(json[u"run"_s][u"outcome"_s].toString(), u"whole"_s);
    // The run's "by" field names the program followed by a space.
    QVERIFY(json[u"run"_s][u"by"_s].toString().startsWith(u"Albumhaul "_s));
    // The end time must parse as an ISO 8601 date and time.
    QVERIFY(QDateTime::fromString(json[u"run"_s][u"ended"_s].toString(), Qt::ISODate).isValid());

    const QJsonArray items = json[u"items"_s].toArray();
    QCOMPARE(items.size(), 5);
    const QJsonObject photo = items.at(0).toObject();
    const QString id = FakeSite::albumPhotoId(albumId, 1);
    QCOMPARE(photo[u"position"_s].toInt(), 1);
    QCOMPARE(photo[u"id"_s].toString(), id);
    QCOMPARE(photo[u"media"_s].toString(), u"photo"_s);
    QVERIFY(!photo[u"title"_s].toString().isEmpty());
    QCOMPARE(photo[u"page"_s].toString(), pageOf(id));
    QCOMPARE(photo[u"status"_s].toString(), u"saved"_s);
    // A photo saved at the default size goes under large/ with the fake's "b" file name, and the
    // record gives its size as "l" with a width of 1024.
    QCOMPARE(photo[u"file"_s].toString(),
             u"large/"_s + FakeSite::albumFileName(albumId, 1, u"b"_s));
    QCOMPARE(photo[u"size"_s].toString(), u"l"_s);
    QCOMPARE(photo[u"width"_s].toInt(), 1024);
    QVERIFY(photo[u"height"_s].toInt() > 0);
    // A saved item has no "reason" key at all, not even an empty one.
    QVERIFY(!photo.contains(u"reason"_s));
}

void TestAlbumMedia::recordOfASetOf2008()
{
    // A set of three photos reached by the older set address.
    const QString setId = freshSetId(3);
    RecordingView view;
    view.addressText = FakeSite::setAddress(setId);
    QCOMPARE(run(view).ending, RunOutcome::Ending::Finished);

    const QJsonObject json = record(setId);
    QCOMPARE(json[u"album"_s][u"id"_s].toString(), setId);
    QCOMPARE(json[u"album"_s][u"photos"_s].toInt(), 3);
    // With no videos, the album object has no "videos" key at all, rather than a zero.
    QVERIFY(!json[u"album"_s].toObject().contains(u"videos"_s));
    const QJsonArray items = json[u"items"_s].toArray();
    QCOMPARE(items.size(), 3);
    // The pages of then give no title or size: an item is what they give, nothing more.
    const QJsonObject first = items.at(0).toObject();
    // QJsonObject::keys() returns its keys sorted, so this is the exact set of four keys in that
    // order.
    QCOMPARE(first.keys(), (QStringList{u"file"_s, u"page"_s, u"position"_s, u"status"_s}));
    QCOMPARE(first[u"page"_s].toString(), FakeSite::photoPageAddress(setId, 1));
    QCOMPARE(first[u"file"_s].toString(), u"large/"_s + FakeSite::largeFileName(setId, 1));
}

void TestAlbumMedia::recordThatCannotBeWrittenFailsTheRun()
{
    // A second run whose record cannot take its place (a folder stands at its name, which
    // even root cannot replace by a file): it says why, fails, leaves the earlier report
    // as it was and no part file behind.
    const QString albumId = freshAlbumId(0, 3);
    RecordingView first;
    first.addressText = FakeSite::albumAddress(albumId);
    QCOMPARE(run(first).ending, RunOutcome::Ending::Finished);
    // The README of the first run is kept byte for byte to check that the failed run leaves it
    // untouched.
    const QByteArray readmeBefore = readAll(folder(albumId) + u"/README.TXT"_s);
    QVERIFY(QFile::remove(folder(albumId) + u"/album.json"_s));
    // A directory now stands at album.json's name, so writing the record must fail.
    QVERIFY(QDir(folder(albumId)).mkdir(u"album.json"_s));

    RecordingView again;
    again.addressText = first.addressText;
    const RunOutcome outcome = run(again);

    QCOMPARE(outcome.ending, RunOutcome::Ending::Failed);
    // The failed run sends this one message and no completion sentence; the text ends with the
    // system's reason for the failure.
    QCOMPARE(again.messages, QStringList{u"ERROR!  Albumhaul could not write to "_s +
                                         folder(albumId) + u"/album.json: Is a directory."_s});
    // The earlier README survives unchanged even though the run failed.
    QCOMPARE(readAll(folder(albumId) + u"/README.TXT"_s), readmeBefore);
    // The listing includes hidden entries and is sorted by name, so any part file left behind,
    // hidden or not, would make it differ from these four entries.
    QCOMPARE(QDir(folder(albumId))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{u"README.TXT"_s, u"album.json"_s, u"large"_s, u"medium"_s}));
}

// Without largest, the shared name lands in large/; with largest, the originals in original/ share
// it.
void TestAlbumMedia::itemsThatShareAFileName_data()
{
    QTest::addColumn<bool>("largest");
    QTest::addColumn<QString>("sharedIn");
    QTest::newRow("two large images of one name") << false << u"large"_s;
    QTest::newRow("two originals of one name") << true << u"original"_s;
}

void TestAlbumMedia::itemsThatShareAFileName()
{
    QFETCH(bool, largest);
    QFETCH(QString, sharedIn);
    const QString albumId = freshAlbumId(0, 3);
    const QString host = u"https://live.staticflickr.com/"_s;
    // Photos 1 and 3 differ only in their server: their files share every name.
    const QString entry = u"{\"id\":\"99\",\"secret\":\"abc\",\"url_l\":\"%1%2/99_abc_b.jpg\","
                          u"\"url_o\":\"%1%2/99_abd_o.jpg\"}"_s;
    // One page listing 99 on server 1, then photo 98, then 99 again on server 2, for a total of 3.
    const QByteArray reply =
        u"{\"photoset\":{\"photo\":[%1,{\"id\":\"98\",\"url_l\":\"%2/1/98_abc_b.jpg\"},%3],"
        u"\"page\":1,\"pages\":1,\"total\":3},\"stat\":\"ok\"}"_s
            .arg(entry.arg(host, u"1"_s), host, entry.arg(host, u"2"_s))
            .toUtf8();
    // With largest set, the run asks for more size fields, so the address is widened in the same
    // way. Otherwise setPage would answer an address the run never requests.
    QString address = PageFixtures::apiAddress(FakeSite::siteKey(), albumId);
    if (largest)
        address.replace(u",path_alias&"_s,
                        u",path_alias,url_6k,url_5k,url_4k,url_3k,url_k,url_h&"_s);
    QVERIFY(site().setPage(address, reply, 200, "application/json"));
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    const RunOutcome outcome = run(view, largest);

    // One file name is one item: the second is not fetched, and the counts match the folder.
    QCOMPARE(outcome.saved(), 2);
    QCOMPARE(outcome.notDownloaded.size(), 1);
    // The shared folder holds one file starting with "99_", the first item's.
    QCOMPARE(files(albumId, sharedIn).filter(u"99_"_s).size(), 1);
    // No image from server 2's path is requested, so the duplicate name never causes an overwrite.
    QCOMPARE(imageRequests().filter(u"/2/99_"_s), QStringList());
    const QJsonObject third = record(albumId)[u"items"_s].toArray().at(2).toObject();
    QCOMPARE(third[u"status"_s].toString(), u"not downloaded"_s);
    // The reason names the position of the item that already holds the name.
    QCOMPARE(third[u"reason"_s].toString(), u"same file name as photo 1"_s);
}

QTEST_GUILESS_MAIN(TestAlbumMedia)
#include "tst_albummedia.moc"
