// SPDX-License-Identifier: MIT
#include "fetch/pagefetch.h"
#include "fetch/privatefolder.h"
#include "fetch/setfolder.h"
#include "fixtures/metadatareadback.h"
#include "fixtures/pagefixtures.h"
#include "fixtures/recordingview.h"
#include "fixtures/sitetestcase.h"
#include "metadata/filetimes.h"
#include "run/setdownloader.h"
#include "todays/todaysalbum.h"
#include "todays/todayslisting.h"

#include <exiv2/exiv2.hpp>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Returns the SHA-256 of the file's bytes, or an empty array when the file cannot be opened for
// reading.
QByteArray digestOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// The facts the service gives about each item of today's albums: on the listing's items,
// dating the saved files, and, where asked, written into the images themselves.
class TestPhotoFacts final : public SiteTestCase
{
    Q_OBJECT

private slots:
    void factsOfTheListing_data();
    void factsOfTheListing();
    void albumFactsFromOneCall();
    void filesDatedAndFactsWritten();
    void imagesAsSentWithoutTheOption();
    void originalsOfEachFormat();
    void ownersOwnExifStays();
    void imageThatTakesNoFactsStaysAsItArrived();

private:
    std::unique_ptr<PhotoListing> list(const QString &albumId, RecordingView &view) const;
    RunOutcome run(const QString &albumId, bool largest, bool embed) const;
    // Lists the album as the API is told to answer it here: the photos' large images, each
    // with a title.
    void answerListing(const QString &albumId, const QStringList &largeImages);
    QString folder(const QString &id) const { return sandbox().desktop() + u'/' + id; }
    QString largePath(const QString &id, int k) const
    {
        return folder(id) + u"/large/"_s + FakeSite::albumFileName(id, k, u"b"_s);
    }
};

// Returns nullptr if either PrivateFolder call reports a failure (a true result is taken as one).
// Otherwise it fetches the album page with the cookie file and passes it to TodaysAlbum::list. The
// listing alternative of the returned variant is moved out; any other alternative yields nullptr,
// which callers catch with QVERIFY on their dynamic_cast.
std::unique_ptr<PhotoListing> TestPhotoFacts::list(const QString &albumId,
                                                   RecordingView &view) const
{
    if (PrivateFolder::ensure() || PrivateFolder::ensureFile(u"pages.cookies"_s))
        return nullptr;
    const PageFetch pages(PrivateFolder::file(u"pages.cookies"_s));
    auto listed =
        TodaysAlbum::list(pages.fetch(FakeSite::albumAddress(albumId)), pages, view, false);
    if (auto *listing = std::get_if<std::unique_ptr<PhotoListing>>(&listed))
        return std::move(*listing);
    return nullptr;
}

// Each run gets a new view and passes only the largest and embedMetadata options.
RunOutcome TestPhotoFacts::run(const QString &albumId, bool largest, bool embed) const
{
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    RunOptions options;
    options.largest = largest;
    options.embedMetadata = embed;
    return SetDownloader(view).getTheSet(options);
}

void TestPhotoFacts::factsOfTheListing_data()
{
    // The fake gives photo k: description by k % 3, licence k % 12 (11: a number not
    // known), taken by k % 5 (second, month, year, circa, unknown), a place when k % 3 is
    // 0, tags when k is even.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("licence");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<int>("precision");
    QTest::addColumn<bool>("uploaded");
    QTest::addColumn<bool>("place");
    QTest::addColumn<QStringList>("tags");
    const QStringList tags{u"harbour"_s, u"1950s"_s, u"sanfrancisco"_s};
    // Worked from the fake's rule: k = 1 gives 1 % 3 = 1, so description 1. It gives 1 % 5 = 1, so
    // month precision. 1 % 3 is not 0, so no place, and 1 is odd, so no tags.
    QTest::newRow("entities, month, no place")
        << 0 << 1 << u"A poster for the \"Game of Thrones\" TV series"_s << 1
        << u"2011-06-01T00:00:00"_s << int(TakenPrecision::Month) << true << false << QStringList();
    QTest::newRow("markup, year, tags")
        << 0 << 2 << u"Line one\n\nSee the harbour & café été <3"_s << 2 << u"2010-01-01T00:00:00"_s
        << int(TakenPrecision::Year) << true << false << tags;
    // k = 3 is the only row where k % 3 = 0. It therefore has an empty description and a place.
    QTest::newRow("circa, a place") << 0 << 3 << QString() << 3 << u"1955-01-01T00:00:00"_s
                                    << int(TakenPrecision::Circa) << true << true << QStringList();
    // 4 % 5 marks the date unknown. taken is then empty, and precision is expected to stay at
    // Second.
    QTest::newRow("date taken unknown")
        << 0 << 4 << u"A poster for the \"Game of Thrones\" TV series"_s << 4 << QString()
        << int(TakenPrecision::Second) << true << false << tags;
    // 10 % 5 = 0 gives a date to the second. 10 % 12 = 10 is also the licence.
    QTest::newRow("to the second")
        << 0 << 10 << u"A poster for the \"Game of Thrones\" TV series"_s << 10
        << u"2012-09-14T13:02:57"_s << int(TakenPrecision::Second) << true << false << tags;
    // 11 % 12 = 11 is the licence number the fake does not know. The listing is expected to carry
    // id 99 under the name "unknown".
    QTest::newRow("unknown licence")
        << 0 << 11 << u"Line one\n\nSee the harbour & café été <3"_s << 99
        << u"2011-06-01T00:00:00"_s << int(TakenPrecision::Month) << true << false << QStringList();
    // The page's data gives titles only here: nothing else is made up.
    QTest::newRow("from the page's data")
        << 4 << 2 << QString() << -1 << QString() << int(TakenPrecision::Second) << false << false
        << QStringList();
}

void TestPhotoFacts::factsOfTheListing()
{
    QFETCH(int, mode);
    QFETCH(int, k);
    QFETCH(QString, description);
    QFETCH(int, licence);
    QFETCH(QString, taken);
    QFETCH(int, precision);
    QFETCH(bool, uploaded);
    QFETCH(bool, place);
    QFETCH(QStringList, tags);
    // An album of twelve photos, so k runs to 12. item() counts from 0, hence k - 1.
    const QString albumId = FakeSite::albumId(mode, 12);
    RecordingView view;
    const std::unique_ptr<PhotoListing> listing = list(albumId, view);
    // list can return nullptr or another PhotoListing. QVERIFY ends the test before either is
    // dereferenced.
    const auto *todays = dynamic_cast<const TodaysListing *>(listing.get());
    QVERIFY(todays);
    QCOMPARE(todays->photoCount(), 12);
    const ItemFacts &facts = todays->item(k - 1).facts;
    QCOMPARE(facts.title, u"Photo "_s + QString::number(k));
    QCOMPARE(facts.description, description);
    QCOMPARE(facts.licence.has_value(), licence >= 0);
    if (licence >= 0) {
        QCOMPARE(facts.licence->id, licence);
        QCOMPARE(facts.licence->name == u"unknown"_s, licence == 99);
    }
    QCOMPARE(facts.taken, taken);
    QCOMPARE(int(facts.takenPrecision), precision);
    QCOMPARE(facts.uploaded.isEmpty(), !uploaded);
    QCOMPARE(facts.place.has_value(), place);
    QCOMPARE(facts.tags, tags);
    // The owner's name and the photo's page come only from the API listing (mode 0).
    const bool fromApi = mode == 0;
    QCOMPARE(facts.ownerName, fromApi ? u"Test Owner"_s : QString());
    QCOMPARE(facts.page, fromApi ? u"https://www.flickr.com/photos/tester/"_s +
                                       FakeSite::albumPhotoId(albumId, k) + u'/'
                                 : QString());
}

void TestPhotoFacts::albumFactsFromOneCall()
{
    const QString albumId = freshAlbumId(0, 3);
    RecordingView view;
    const std::unique_ptr<PhotoListing> listing = list(albumId, view);
    const auto *todays = dynamic_cast<const TodaysListing *>(listing.get());
    QVERIFY(todays);
    // The fake titles an album "Album " followed by the last six characters of its id.
    QCOMPARE(todays->albumFacts().title, u"Album "_s + albumId.right(6));
    QCOMPARE(todays->albumFacts().description, u"The \"harbour\" in 1955\n\nSecond line"_s);
    QCOMPARE(todays->albumFacts().ownerName, u"Test Owner"_s);
    QStringList calls;
    for (const QString &request : site().pageRequests()) {
        if (request.contains(u"api.flickr.com"_s))
            calls.append(request.contains(u"getInfo"_s) ? u"getInfo"_s : u"other"_s);
    }
    // However the listing was built, the album's facts take a single getInfo request.
    QCOMPARE(calls.count(u"getInfo"_s), 1);

    // An album the API will not list has no such facts, and the run goes on without.
    const QString refused = freshAlbumId(4, 3);
    RecordingView pageView;
    const std::unique_ptr<PhotoListing> byPage = list(refused, pageView);
    QVERIFY(byPage);
    QCOMPARE(dynamic_cast<const TodaysListing &>(*byPage).albumFacts().title, QString());
}

void TestPhotoFacts::filesDatedAndFactsWritten()
{
    const QString albumId = freshAlbumId(0, 5);
    // Two seconds are taken off so that a modification time rounded down by the file system still
    // counts as inside the run.
    const QDateTime started = QDateTime::currentDateTime().addSecs(-2);
    QVERIFY(run(albumId, false, true).isWhole());

    // The album is listed again to get the same facts the run wrote, for comparison.
    RecordingView view;
    const std::unique_ptr<PhotoListing> listing = list(albumId, view);
    const auto &todays = dynamic_cast<const TodaysListing &>(*listing);
    QHash<int, QByteArray> digests;
    for (int k = 1; k <= 5; ++k) {
        const ItemFacts &facts = todays.item(k - 1).facts;
        const QString path = largePath(albumId, k);
        // fileTimeOf turns an item's facts into the time each saved file is expected to carry.
        QCOMPARE(QFileInfo(path).lastModified(), fileTimeOf(facts));
        const MetadataReadBack back(path);
        QCOMPARE(back.xmp("Xmp.dc.title"), u"Photo "_s + QString::number(k));
        QCOMPARE(back.xmp("Xmp.dc.creator"), u"Test Owner"_s);
        QCOMPARE(back.xmp("Xmp.dc.source"), facts.page);
        // Where a fact is empty, the field read back is expected to be "-".
        QCOMPARE(back.xmp("Xmp.xmpRights.WebStatement"),
                 facts.licence->url.isEmpty() ? u"-"_s : facts.licence->url);
        QCOMPARE(back.xmp("Xmp.photoshop.DateCreated") == u"-"_s, facts.taken.isEmpty());
        // Several tags read back joined by "|".
        QCOMPARE(back.xmp("Xmp.dc.subject"), facts.tags.isEmpty() ? u"-"_s : facts.tags.join(u'|'));
        // The digest proves later that a run without embedding leaves the bytes alone.
        digests.insert(k, digestOf(path));
        // A second run must date them again.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Each file's time is moved to now, so the second run can only pass if it dates the files
        // again.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime));
    }
    // The folder and its report keep the time of the run.
    QVERIFY(QFileInfo(folder(albumId)).lastModified() >= started);
    QVERIFY(QFileInfo(folder(albumId) + u"/README.TXT"_s).lastModified() >= started);

    // Without the option, a second run leaves the written images as they are.
    QCOMPARE(run(albumId, false, false).alreadyThere, 5);
    for (int k = 1; k <= 5; ++k) {
        QCOMPARE(digestOf(largePath(albumId, k)), digests.value(k));
        QCOMPARE(QFileInfo(largePath(albumId, k)).lastModified(),
                 fileTimeOf(todays.item(k - 1).facts));
    }
}

// With default options, each saved large image is byte for byte what the fake served.
void TestPhotoFacts::imagesAsSentWithoutTheOption()
{
    const QString albumId = freshAlbumId(0, 3);
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    SetDownloader downloader(view);
    QVERIFY(downloader.getTheSet().isWhole());
    for (int k = 1; k <= 3; ++k) {
        QFile file(largePath(albumId, k));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(),
                 FakeSite::imageBytes(FakeSite::albumImageAddress(albumId, k, u"b"_s)));
    }
}

void TestPhotoFacts::originalsOfEachFormat()
{
    // Photos 1, 2, 3 and 4 offer a JPEG, PNG, GIF and WebP original.
    const QString albumId = freshAlbumId(0, 4);
    // Largest and embedding are both on, so all four originals are saved and facts are written
    // into them.
    QCOMPARE(run(albumId, true, true).savedOriginal, 4);
    for (const int k : {1, 2, 4}) {
        const QString path =
            folder(albumId) + u"/original/"_s + FakeSite::albumOriginalFileName(albumId, k);
        QCOMPARE(MetadataReadBack(path).xmp("Xmp.dc.title"), u"Photo "_s + QString::number(k));
    }
    // A GIF has no home for them: it stays as sent.
    const QString gif = FakeSite::albumOriginalFileName(albumId, 3);
    // The GIF original must hold exactly the bytes served for it.
    QFile file(folder(albumId) + u"/original/"_s + gif);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), FakeSite::imageBytes(FakeSite::albumOriginalAddress(albumId, 3)));
}

// Replaces the API's answer for this album with one page that lists the given large images. Each
// item has the same fixed facts.
void TestPhotoFacts::answerListing(const QString &albumId, const QStringList &largeImages)
{
    QByteArray photos;
    for (const QString &large : largeImages) {
        // The id is the file name up to its first underscore: ".../88_abownexif_b.jpg" gives "88".
        const QString stem = large.section(u'/', -1).section(u'_', 0, 0);
        if (!photos.isEmpty())
            photos += ',';
        photos += "{\"id\":\"" + stem.toUtf8() +
                  "\",\"title\":\"The API's title\",\"description\":{\"_content\":"
                  "\"Said by the API\"},\"license\":\"4\",\"dateupload\":\"1347653033\","
                  "\"datetaken\":\"2012-09-14 13:02:57\",\"datetakengranularity\":\"0\","
                  "\"datetakenunknown\":\"0\",\"ownername\":\"Test Owner\",\"url_l\":\"" +
                  large.toUtf8().replace("/", "\\/") + "\"}";
    }
    // A single page whose total is the number of images given.
    const QByteArray reply = "{\"photoset\":{\"id\":\"" + albumId.toUtf8() +
                             "\",\"owner\":\"12345678@N02\",\"photo\":[" + photos +
                             "],\"page\":1,\"pages\":1,\"total\":\"" +
                             QByteArray::number(largeImages.size()) + "\"},\"stat\":\"ok\"}";
    QVERIFY(site().setPage(PageFixtures::apiAddress(FakeSite::siteKey(), albumId), reply, 200,
                           "application/json"));
}

// The served image already carries its own EXIF title and date. Those must stay as they are and
// must not be repeated differently in XMP. Facts the image lacked, such as description and rights,
// are added from the listing.
void TestPhotoFacts::ownersOwnExifStays()
{
    const QString albumId = freshAlbumId(0, 1);
    answerListing(albumId, {u"https://live.staticflickr.com/65535/88_abownexif_b.jpg"_s});
    QVERIFY(run(albumId, false, true).isWhole());

    const MetadataReadBack back(folder(albumId) + u"/large/88_abownexif_b.jpg"_s);
    QCOMPARE(back.exifAsShown("Exif.Image.XPTitle"), u"Owner's own title"_s);
    QCOMPARE(back.exifAsShown("Exif.Photo.DateTimeOriginal"), u"2001:02:03 04:05:06"_s);
    // What the image lacked is added; what it held is not said again differently.
    QCOMPARE(back.xmp("Xmp.dc.title"), u"-"_s);
    QCOMPARE(back.xmp("Xmp.photoshop.DateCreated"), u"-"_s);
    QCOMPARE(back.xmp("Xmp.dc.description"), u"Said by the API"_s);
    QCOMPARE(back.xmp("Xmp.dc.rights"), u"CC BY 2.0"_s);
}

void TestPhotoFacts::imageThatTakesNoFactsStaysAsItArrived()
{
    const QString albumId = freshAlbumId(0, 2);
    const QString broken = u"https://live.staticflickr.com/65535/88_abbadxmp_b.jpg"_s;
    answerListing(albumId, {broken, u"https://live.staticflickr.com/65535/89_ab_b.jpg"_s});
    // Lists the album directly so that the test can fetch the items and query how embedding went
    // for each one.
    RecordingView view;
    if (PrivateFolder::ensure() || PrivateFolder::ensureFile(u"pages.cookies"_s))
        QFAIL("no private folder");
    const PageFetch pages(PrivateFolder::file(u"pages.cookies"_s));
    auto listed =
        TodaysAlbum::list(pages.fetch(FakeSite::albumAddress(albumId)), pages, view, false, true);
    QVERIFY(std::holds_alternative<std::unique_ptr<PhotoListing>>(listed));
    const std::unique_ptr<PhotoListing> listing =
        std::move(std::get<std::unique_ptr<PhotoListing>>(listed));
    auto *todays = dynamic_cast<TodaysListing *>(listing.get());
    QVERIFY(todays);
    const SetFolder setFolder(sandbox().desktop(), albumId);
    // make returns a false value when the set folder was made.
    QVERIFY(!setFolder.make(false));
    using Saved = PhotoListing::Saved;
    // Both items are expected to be saved as Large.
    QCOMPARE(todays->fetch(setFolder, 0, 2), (QList<Saved>{Saved::Large, Saved::Large}));

    // Item 0 could not take the facts, so it reports false. Item 1 reports true.
    QCOMPARE(todays->embedded(0), std::optional<bool>(false));
    QCOMPARE(todays->embedded(1), std::optional<bool>(true));
    QFile kept(folder(albumId) + u"/large/88_abbadxmp_b.jpg"_s);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The image that took no facts keeps the exact bytes it was served with.
    QCOMPARE(kept.readAll(), FakeSite::imageBytes(broken));
    // It is still dated from its facts.
    QCOMPARE(QFileInfo(kept).lastModified(), fileTimeOf(todays->item(0).facts));
}

QTEST_GUILESS_MAIN(TestPhotoFacts)
#include "tst_photofacts.moc"
