// SPDX-License-Identifier: MIT
#include "catalogue/albummedia.h"
#include "catalogue/imagebytes.h"
#include "client/runexpectations.h"
#include "client/sandbox.h"
#include "fetch/privatefolder.h"
#include "fetch/setfolder.h"
#include "fixtures/filesizelimit.h"
#include "fixtures/pagefixtures.h"
#include "fixtures/recordingview.h"
#include "fixtures/sitetestcase.h"
#include "run/setdownloader.h"
#include "todays/albumitem.h"
#include "todays/todayslisting.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using RunExpectations::AddressError;
using RunExpectations::readFile;

namespace {

const QString Site = u"http://www.flickr.com"_s;
const QString Farm = u"http://farm1.static.flickr.com/1/"_s;
// The set whose pages a test writes itself; its folder is folder()'s default.
const QString FixtureSet = Site + u"/photos/x/sets/4242/"_s;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every file under the folder, with its bytes, for before-and-after comparisons.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path.mid(folder.size()), readFile(path));
    }
    return files;
}

// The command line of every process there is, its arguments joined by spaces.
QStringList commandLines()
{
    QStringList lines;
    for (const QString &pid : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        if (!pid.front().isDigit())
            continue;
        QByteArray line = readFile(u"/proc/"_s + pid + u"/cmdline"_s);
        lines.append(QString::fromLocal8Bit(line.replace('\0', ' ')));
    }
    return lines;
}

// Permission bits as ls shows them in octal.
uint modeOf(const QString &path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A photo page whose raw markup is given, for lines no well-formed tag would make.
QByteArray rawPhotoPage(const QByteArray &markup)
{
    return "<html><head><title>Photo</title></head><body>\n" + markup + "\n</body></html>\n";
}

} // namespace

// What a hostile page or a failing server can make a run do: fetch, write, keep or
// repeat nothing it should not.
class TestHostile final : public SiteTestCase
{
    Q_OBJECT

private slots:
    void onlyServiceImagesAreFetched_data();
    void onlyServiceImagesAreFetched();
    void failingServerLeavesEarlierPhotos_data();
    void failingServerLeavesEarlierPhotos();
    void earlierPhotoSurvivesABrokenTransfer_data();
    void earlierPhotoSurvivesABrokenTransfer();
    void plantedLinkIsReplacedNotWrittenThrough();
    void nonImagesAreNotKept_data();
    void nonImagesAreNotKept();
    void bodyCutShortWithoutLengthIsNotKept_data();
    void bodyCutShortWithoutLengthIsNotKept();
    void videoCutShortIsNotKept_data();
    void videoCutShortIsNotKept();
    void pageCutShortIsNoPage();
    void fileSizeLimitFailsTheRunNotTheApplication();
    void pageThatDoesNotFitNamesTheDisk();
    void overlongAddressFailsAlone();
    void pipeAtTheRecordHoldsNoRun();
    void listedControlsReachNoReport_data();
    void listedControlsReachNoReport();
    void pageCannotChooseTheFolder_data();
    void pageCannotChooseTheFolder();
    void setFolderThatIsNoPlainFolderStops_data();
    void setFolderThatIsNoPlainFolderStops();
    void repeatsAreFetchedOnce();
    void missingCurlIsSaidPlainly();
    void passwordIsNotShown();
    void passwordIsOnNoCommandLine_data();
    void passwordIsOnNoCommandLine();
    void imageAddressesWithMoreThanAPathAreRefused();
    void oneEndlessImageFailsAlone();
    void waitingEndsWithTheBudget();
    void savedFilesFollowTheUmask_data();
    void savedFilesFollowTheUmask();

private:
    // Makes FixtureSet a set of one photo whose page shows this markup.
    [[nodiscard]] bool serveFixtureSet(const QByteArray &photoPageMarkup);
    QString folder(const QString &setId = u"4242"_s) const
    {
        return sandbox().desktop() + u'/' + setId;
    }
    // Every request and tunnel since the log was emptied but those for the 2008 site's
    // pages, oldest first: an image host's or any other host's a page led to.
    QStringList requestsBeyondThePages() const;
};

bool TestHostile::serveFixtureSet(const QByteArray &photoPageMarkup)
{
    const QString link = u"/photos/x/1/in/set-4242/"_s;
    return site().setPage(FixtureSet, PageFixtures::setPage({link})) &&
           site().setPage(Site + link, rawPhotoPage(photoPageMarkup));
}

QStringList TestHostile::requestsBeyondThePages() const
{
    QStringList images;
    for (const QString &request : site().requests()) {
        if (!request.startsWith(u"GET http://www.flickr.com/"_s))
            images.append(request);
    }
    return images;
}

void TestHostile::onlyServiceImagesAreFetched_data()
{
    QTest::addColumn<QByteArray>("markup");
    // An upper-case SRC= line is not trimmed by the scrape, and its text used to reach
    // curl whole: /etc/passwd and the application's environment were saved as photos.
    QTest::newRow("file before the image")
        << QByteArray("<p>file:///etc/passwd#SRC=\"http://farm1.static.flickr.com/1/a.jpg\"</p>");
    QTest::newRow("environment") << QByteArray(
        "<p>file:///proc/self/environ#SRC=\"http://farm1.static.flickr.com/1/a.jpg\"</p>");
    QTest::newRow("endless device")
        << QByteArray("<p>file:///dev/zero#SRC=\"http://farm1.static.flickr.com/1/a.jpg\"</p>");
    QTest::newRow("gopher to a local port") << QByteArray(
        "<p>gopher://127.0.0.1:PORT/_a#SRC=\"http://farm1.static.flickr.com/1/a.jpg\"</p>");
    QTest::newRow("user part naming a local port")
        << QByteArray("<img src=\"http://farm@127.0.0.1:PORT/a.jpg\" />");
    QTest::newRow("host followed by a user part")
        << QByteArray("<img src=\"http://farm1.static.flickr.com@127.0.0.1:PORT/a.jpg\" />");
    QTest::newRow("service host on another port")
        << QByteArray("<img src=\"http://farm1.static.flickr.com:PORT/a.jpg\" />");
    QTest::newRow("fragment") << QByteArray(
        "<img src=\"http://farm1.static.flickr.com/1/a.jpg#@127.0.0.1:PORT\" />");
}

void TestHostile::onlyServiceImagesAreFetched()
{
    QFETCH(QByteArray, markup);
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost));
    QSignalSpy connections(&listener, &QTcpServer::newConnection);
    markup.replace("PORT", QByteArray::number(listener.serverPort()));

    QVERIFY(serveFixtureSet(markup));
    RecordingView view;
    view.addressText = FixtureSet;
    QCOMPARE(SetDownloader(view).getTheSet().ending, RunOutcome::Ending::Finished);

    QVERIFY(view.messages.value(0).contains(u" was downloaded with 1 photos "_s));
    QCOMPARE(QDir(folder() + u"/large"_s).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(QDir(folder() + u"/medium"_s).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(requestsBeyondThePages(), QStringList());
    QCoreApplication::processEvents();
    QCOMPARE(connections.size(), 0);
}

void TestHostile::failingServerLeavesEarlierPhotos_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("unavailable") << 503 << QByteArray("<html>Service Unavailable</html>");
    QTest::newRow("server error") << 500 << QByteArray("<html>Internal Server Error</html>");
    QTest::newRow("error page with 200") << 200 << QByteArray("<html><body>Error</body></html>");
    QTest::newRow("five bytes of text") << 200 << QByteArray("Error");
    QTest::newRow("moved") << 302 << QByteArray("<html>Moved</html>");
    QTest::newRow("not found") << 404 << QByteArray();
}

void TestHostile::failingServerLeavesEarlierPhotos()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    // An earlier run's leftovers, unlike what the site serves, so that a photo the run
    // fetched again in their place cannot pass for one left alone; not images, so not
    // finished photos, which a run would not fetch again.
    const QString setId = freshSetId(5);
    QVERIFY(QDir().mkpath(folder(setId) + u"/large"_s));
    QVERIFY(QDir().mkpath(folder(setId) + u"/medium"_s));
    QStringList failing;
    for (int k = 1; k <= 5; ++k) {
        const QByteArray earlier = "earlier photo " + QByteArray::number(k);
        QVERIFY(writeFile(folder(setId) + u"/large/"_s + FakeSite::largeFileName(setId, k),
                          earlier + " large"));
        QVERIFY(writeFile(folder(setId) + u"/medium/"_s + FakeSite::mediumFileName(setId, k),
                          earlier + " medium"));
        for (const QString &image :
             {FakeSite::largeImageAddress(setId, k), FakeSite::imageAddress(setId, k)}) {
            QVERIFY(site().setPage(image, body, status));
            failing.append(u"GET "_s + image);
        }
    }
    const QMap<QString, QByteArray> before = snapshot(folder(setId));
    QCOMPARE(before.size(), 10);

    RecordingView view;
    view.addressText = FakeSite::setAddress(setId);
    QCOMPARE(SetDownloader(view).getTheSet().ending, RunOutcome::Ending::Finished);
    QStringList asked = requestsBeyondThePages();
    asked.sort();
    failing.sort();
    QCOMPARE(asked, failing);
    QMap<QString, QByteArray> after = snapshot(folder(setId));
    QVERIFY(after.remove(u"/README.TXT"_s) == 1);
    QVERIFY(after.remove(u"/album.json"_s) == 1);
    QCOMPARE(after, before);
}

void TestHostile::earlierPhotoSurvivesABrokenTransfer_data()
{
    QTest::addColumn<QString>("marker");
    QTest::newRow("cut short") << u"short"_s;
    QTest::newRow("cut short without a length") << u"nolength"_s;
    QTest::newRow("four bytes") << u"4"_s;
    QTest::newRow("not found") << u"404"_s;
}

void TestHostile::earlierPhotoSurvivesABrokenTransfer()
{
    // The redirection used to empty the photo before curl started, and the failure path
    // then removed it.
    QFETCH(QString, marker);
    const QString stem = u"77_ab-large"_s + marker + u"-medium"_s + marker;
    const QString large = folder() + u"/large/"_s + stem + u"_b.jpg"_s;
    const QString medium = folder() + u"/medium/"_s + stem + u".jpg"_s;
    QVERIFY(QDir().mkpath(folder() + u"/large"_s));
    QVERIFY(QDir().mkpath(folder() + u"/medium"_s));
    // Not images, so not finished photos: the run fetches both again.
    QVERIFY(writeFile(large, "earlier large"));
    QVERIFY(writeFile(medium, "earlier medium"));

    QVERIFY(serveFixtureSet("<img src=\"" + Farm.toUtf8() + stem.toUtf8() + ".jpg\" />"));
    RecordingView view;
    view.addressText = FixtureSet;
    QCOMPARE(SetDownloader(view).getTheSet().ending, RunOutcome::Ending::Finished);
    QCOMPARE(readFile(large), QByteArray("earlier large"));
    QCOMPARE(readFile(medium), QByteArray("earlier medium"));
    QCOMPARE(QDir(folder() + u"/large"_s).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QCOMPARE(QDir(folder() + u"/medium"_s).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void TestHostile::plantedLinkIsReplacedNotWrittenThrough()
{
    const QString setId = freshSetId(1);
    const QString victim = sandbox().home() + u"/notes.txt"_s;
    QVERIFY(writeFile(victim, "keep me\n"));
    QVERIFY(QDir().mkpath(folder(setId) + u"/large"_s));
    const QString photo = folder(setId) + u"/large/"_s + FakeSite::largeFileName(setId, 1);
    QVERIFY(QFile::link(victim, photo));
    // The reports too, one link leading to a file, one to where none is yet.
    const QString readme = folder(setId) + u"/README.TXT"_s;
    const QString record = folder(setId) + u"/album.json"_s;
    const QString notYet = sandbox().home() + u"/.profile"_s;
    QVERIFY(QFile::link(victim, readme));
    QVERIFY(QFile::link(notYet, record));

    // A failing server first: the link and what it points at stay as they are.
    QVERIFY(site().setPage(FakeSite::largeImageAddress(setId, 1), "Error", 503));
    QVERIFY(site().setPage(FakeSite::imageAddress(setId, 1), "Error", 503));
    RecordingView failing;
    failing.addressText = FakeSite::setAddress(setId);
    SetDownloader(failing).getTheSet();
    QCOMPARE(requestsBeyondThePages(),
             (QStringList{u"GET "_s + FakeSite::largeImageAddress(setId, 1),
                          u"GET "_s + FakeSite::imageAddress(setId, 1)}));
    QVERIFY(QFileInfo(photo).isSymLink());
    QCOMPARE(readFile(victim), QByteArray("keep me\n"));
    // The reports take the links' places.
    QVERIFY(!QFileInfo(readme).isSymLink() && readFile(readme).startsWith("The Flickr Set"));
    QVERIFY(!QFileInfo(record).isSymLink() && readFile(record).startsWith("{"));
    QVERIFY(!QFileInfo::exists(notYet));

    // A working one: the photo takes the link's place.
    QVERIFY(site().setPage(FakeSite::largeImageAddress(setId, 1),
                           FakeSite::imageBytes(FakeSite::largeImageAddress(setId, 1)), 200,
                           "image/jpeg"));
    RecordingView working;
    working.addressText = FakeSite::setAddress(setId);
    SetDownloader(working).getTheSet();
    QCOMPARE(readFile(victim), QByteArray("keep me\n"));
    QVERIFY(!QFileInfo(photo).isSymLink());
    QCOMPARE(readFile(photo), FakeSite::imageBytes(FakeSite::largeImageAddress(setId, 1)));
}

void TestHostile::nonImagesAreNotKept_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("redirect with a page")
        << 302 << QByteArray("text/html") << QByteArray("<html><body>Moved</body></html>");
    QTest::newRow("page with 200") << 200 << QByteArray("text/html")
                                   << QByteArray("<html><body>Photo not found</body></html>");
    QTest::newRow("five bytes") << 200 << QByteArray("text/plain") << QByteArray("Error");
    QTest::newRow("compressed body")
        << 200 << QByteArray("image/jpeg")
        << QByteArray("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03\xF3\x48\xCD\xC9\xC9\x07\x00", 17);
}

void TestHostile::nonImagesAreNotKept()
{
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    const QString setId = freshSetId(1);
    QVERIFY(site().setPage(FakeSite::largeImageAddress(setId, 1), body, status, contentType));
    RecordingView view;
    view.addressText = FakeSite::setAddress(setId);
    QCOMPARE(SetDownloader(view).getTheSet().ending, RunOutcome::Ending::Finished);
    QCOMPARE(QDir(folder(setId) + u"/large"_s).entryList(QDir::Files | QDir::Hidden),
             QStringList());
    QCOMPARE(QDir(folder(setId) + u"/medium"_s).entryList(QDir::Files | QDir::Hidden),
             QStringList{FakeSite::mediumFileName(setId, 1)});
}

void TestHostile::bodyCutShortWithoutLengthIsNotKept_data()
{
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("format");
    QTest::newRow("chunked, closed before the last chunk") << u"nolength"_s << u"jpg"_s;
    // Nothing in the transfer tells this one was cut: only the image's own end can.
    QTest::newRow("closed, no length, no chunks") << u"cut"_s << u"jpg"_s;
    QTest::newRow("png closed, no length") << u"cut"_s << u"png"_s;
    QTest::newRow("gif closed, no length") << u"cut"_s << u"gif"_s;
    QTest::newRow("webp closed, no length") << u"cut"_s << u"webp"_s;
}

void TestHostile::bodyCutShortWithoutLengthIsNotKept()
{
    // A 200 whose body was cut short with no length announced was saved as a photo.
    QFETCH(QString, marker);
    QFETCH(QString, format);
    const QString albumId = freshAlbumId(0, 2);
    const QString host = u"https://live.staticflickr.com/65535/"_s;
    const QString cut = host + u"71_ab-large"_s + marker + u"_b."_s + format;
    const QString whole = host + u"72_ab_b."_s + format;
    QVERIFY(site().setPage(PageFixtures::apiAddress(FakeSite::siteKey(), albumId),
                           PageFixtures::apiReply({{cut, QString()}, {whole, QString()}}), 200,
                           "application/json"));
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    const RunOutcome outcome = SetDownloader(view).getTheSet();
    QCOMPARE(outcome.ending, RunOutcome::Ending::Finished);
    QVERIFY(site().requests().contains(u"GET "_s + cut));
    // The whole one is kept (under the listing's own name), the cut one is not.
    const QStringList kept =
        QDir(folder(albumId) + u"/large"_s).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(kept.size(), 1);
    QCOMPARE(readFile(folder(albumId) + u"/large/"_s + kept.first()), FakeSite::imageBytes(whole));
    QCOMPARE(outcome.notDownloaded, QStringList{cut});
}

void TestHostile::videoCutShortIsNotKept_data()
{
    QTest::addColumn<bool>("cutInTransfer");
    QTest::addColumn<bool>("cutInFolder");
    // Nothing in the transfer tells: only the boxes of the video do.
    QTest::newRow("closed, no length, no chunks") << true << false;
    // A cut one an earlier run kept is fetched again and replaced by the whole one.
    QTest::newRow("cut one in the folder") << false << true;
}

void TestHostile::videoCutShortIsNotKept()
{
    // A video whose body was cut short with no length announced was saved as a video.
    QFETCH(bool, cutInTransfer);
    QFETCH(bool, cutInFolder);
    const QString albumId = freshAlbumId(6, 4);
    const QString stream = AlbumMedia::streamUrl(albumId, 4, u"1080p"_s);
    const QByteArray whole = FakeImages::videoBytesFor(stream);
    const QByteArray cut = whole.left(whole.size() / 2);
    if (cutInTransfer)
        QVERIFY(site().setPage(stream, cut, 200, "video/mp4",
                               {{"X-Fake-Delivery", "close-delimited"}}));
    const QString file = folder(albumId) + u"/video/"_s + AlbumMedia::videoFileName(albumId, 4);
    if (cutInFolder)
        QVERIFY(QDir().mkpath(folder(albumId) + u"/video"_s) && writeFile(file, cut));

    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    const RunOutcome outcome = SetDownloader(view).getTheSet();
    QCOMPARE(outcome.ending, RunOutcome::Ending::Finished);
    QVERIFY(site().requests().contains(u"GET "_s + stream));
    QCOMPARE(outcome.savedVideo, cutInTransfer ? 0 : 1);
    QCOMPARE(outcome.alreadyThere, 0);
    QCOMPARE(outcome.isWhole(), !cutInTransfer);
    QCOMPARE(QFile::exists(file), cutInFolder);
    if (cutInFolder)
        QCOMPARE(readFile(file), whole);
    QCOMPARE(QDir(folder(albumId) + u"/video"_s).entryList(QDir::Files | QDir::Hidden).size(),
             cutInFolder ? 1 : 0);
}

void TestHostile::pageCutShortIsNoPage()
{
    // A set page closed short of its announced length was read as the whole set: two of
    // its three photos were fetched and the run said the set was downloaded whole.
    const QString setId = freshSetId(3);
    QStringList links;
    for (int k = 1; k <= 3; ++k)
        links.append(FakeSite::photoLink(setId, k));
    const QByteArray page = PageFixtures::setPage(links);
    const QByteArray cut = page.left(page.indexOf(links.at(2).toUtf8()));
    QVERIFY(site().setPage(FakeSite::setAddress(setId), cut, 200, "text/html",
                           {{"X-Fake-Delivery", "short"}}));
    RecordingView view;
    view.addressText = FakeSite::setAddress(setId);
    QCOMPARE(SetDownloader(view).getTheSet().ending, RunOutcome::Ending::Failed);
    QCOMPARE(view.messages,
             QStringList{u"ERROR!  Albumhaul could not reach www.flickr.com: "
                         "transfer closed with "_s +
                         QString::number(cut.size()) + u" bytes remaining to read."_s});
    QVERIFY(!QFileInfo::exists(folder(setId)));
    QCOMPARE(imageRequests(), QStringList());
}

void TestHostile::fileSizeLimitFailsTheRunNotTheApplication()
{
    // Under a user's file size limit that let every page and photo through but not
    // album.json, the application died of SIGXFSZ mid-write: no message, no exit status
    // of its own, part files left in the set folder.
    const QString setId = freshSetId(150);
    RecordingView view;
    view.addressText = FakeSite::setAddress(setId);
    RunOutcome outcome;
    {
        rlimit before{};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &before) == 0);
        rlimit limit = before;
        limit.rlim_cur = 16 * 1024;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &limit) == 0);
        const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_FSIZE, &before); });
        outcome = SetDownloader(view).getTheSet();
    }
    QCOMPARE(outcome.ending, RunOutcome::Ending::Failed);
    QCOMPARE(outcome.saved(), 150);
    QCOMPARE(view.messages, QStringList{u"ERROR!  Albumhaul could not write to "_s + folder(setId) +
                                        u"/album.json: File too large."_s});
    QCOMPARE(QDir(folder(setId)).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestHostile::pageThatDoesNotFitNamesTheDisk()
{
    // A page the disk could not take was blamed on the service: "could not reach".
    const QString setId = freshSetId(3);
    RecordingView view;
    view.addressText = FakeSite::setAddress(setId);
    {
        const FileSizeLimit fullDisk(1024);
        QVERIFY(fullDisk.isSet());
        QCOMPARE(SetDownloader(view).getTheSet().ending, RunOutcome::Ending::Failed);
    }
    QCOMPARE(view.messages, QStringList{u"ERROR!  Albumhaul could not write to "_s +
                                        PrivateFolder::location() + u": File too large."_s});
    QVERIFY(!QFileInfo::exists(folder(setId)));
}

void TestHostile::overlongAddressFailsAlone()
{
    // One listed address past what a line of curl's config file may hold made curl refuse
    // the whole file: every first try of the album failed with it.
    const QString albumId = freshAlbumId(0, 2);
    const QString host = u"https://live.staticflickr.com/65535/"_s;
    const QString overlong = host + QString(200 * 1024, u'7') + u"_ab_b.jpg"_s;
    const QString medium = host + u"71_ab_z.jpg"_s;
    const QString large = host + u"72_ab_b.jpg"_s;
    QVERIFY(site().setPage(PageFixtures::apiAddress(FakeSite::siteKey(), albumId),
                           PageFixtures::apiReply({{overlong, medium}, {large, QString()}}), 200,
                           "application/json"));
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    const RunOutcome outcome = SetDownloader(view).getTheSet();
    QCOMPARE(outcome.ending, RunOutcome::Ending::Finished);
    QCOMPARE(outcome.savedLarge, 1);
    QCOMPARE(outcome.savedMedium, 1);
    QCOMPARE(readFile(folder(albumId) + u"/large/72_ab_b.jpg"_s), FakeSite::imageBytes(large));
    QCOMPARE(readFile(folder(albumId) + u"/medium/71_ab_z.jpg"_s), FakeSite::imageBytes(medium));
    QCOMPARE(imageRequests(), (QStringList{u"GET "_s + medium, u"GET "_s + large}));
}

void TestHostile::pipeAtTheRecordHoldsNoRun()
{
    // A pipe standing at album.json held the run forever where it read the sizes an
    // earlier run recorded; one standing at a part folder's lock, where it looked for
    // folders of killed runs.
    const QString albumId = freshAlbumId(0, 2);
    const QString record = folder(albumId) + u"/album.json"_s;
    QVERIFY(QDir().mkpath(folder(albumId) + u"/.albumhaul-AbCdEf"_s));
    QCOMPARE(::mkfifo(QFile::encodeName(record).constData(), 0600), 0);
    // And where a run looks for the lock of a part folder a killed run left.
    QCOMPARE(::mkfifo(QFile::encodeName(folder(albumId) + u"/.albumhaul-AbCdEf/lock"_s).constData(),
                      0600),
             0);
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    const RunOutcome outcome = SetDownloader(view).getTheSet();
    QVERIFY(outcome.isWhole());
    QVERIFY(QFileInfo(record).isFile() && readFile(record).startsWith("{"));
}

void TestHostile::listedControlsReachNoReport_data()
{
    // The photo's url_l as the API's JSON writes it, and the line README.TXT gives it.
    QTest::addColumn<QByteArray>("listed");
    QTest::addColumn<QString>("reported");
    const QString address = u"https://live.staticflickr.com/65535/2_a_b.jpg"_s;
    // The text went to bash as an argument and the NUL cut it: no README.TXT, exit 1.
    QTest::newRow("NUL") << QByteArray("\\u0000") << address + u"%00"_s;
    QTest::newRow("line end forging a line") << QByteArray("\\nDownloaded fine: all photos")
                                             << address + u"%0ADownloaded fine: all photos"_s;
    QTest::newRow("carriage return") << QByteArray("\\rOK") << address + u"%0DOK"_s;
    QTest::newRow("clear screen, colour, window title")
        << QByteArray("\\u001b[2J\\u001b[31m\\u001b]0;owned\\u0007")
        << address + u"%1B[2J%1B[31m%1B]0;owned%07"_s;
    QTest::newRow("backspaces") << QByteArray("\\b\\b\\b") << address + u"%08%08%08"_s;
    QTest::newRow("C1 controls and DEL")
        << QByteArray("\\u009b2J\\u0085\\u007f") << address + u"%C2%9B2J%C2%85%7F"_s;
    QTest::newRow("bidirectional override, raw UTF-8")
        << QByteArray("\xE2\x80\xAEgpj.exe") << address + u"%E2%80%AEgpj.exe"_s;
    QTest::newRow("isolates, escaped")
        << QByteArray("\\u2066x\\u2069") << address + u"%E2%81%A6x%E2%81%A9"_s;
}

void TestHostile::listedControlsReachNoReport()
{
    QFETCH(QByteArray, listed);
    QFETCH(QString, reported);
    const QString albumId = freshAlbumId(0, 2);
    QByteArray reply = PageFixtures::apiReply(
        {{u"https://live.staticflickr.com/65535/1_a_b.jpg"_s, QString()},
         {u"https://live.staticflickr.com/65535/2_a_b.jpgLISTED"_s, QString()}});
    reply.replace("LISTED", listed);
    QVERIFY(site().setPage(PageFixtures::apiAddress(FakeSite::siteKey(), albumId), reply, 200,
                           "application/json"));
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    const RunOutcome outcome = SetDownloader(view).getTheSet();

    // Ends as any run with a photo not downloaded: the terminal's status 3.
    QCOMPARE(outcome.ending, RunOutcome::Ending::Finished);
    QVERIFY(!outcome.isWhole());
    QCOMPARE(outcome.notDownloaded, QStringList{reported});
    const QString message = RunExpectations::completionSentence(albumId, 2, view.addressText) +
                            RunExpectations::notDownloadedNote(1);
    QCOMPARE(view.messages, QStringList{message});
    QCOMPARE(QString::fromUtf8(readFile(folder(albumId) + u"/README.TXT"_s)),
             message + u"\nNot downloaded: "_s + reported + u'\n');
}

void TestHostile::pageCannotChooseTheFolder_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::newRow("a word") << u"Taxes"_s;
    QTest::newRow("a link to HOME") << u"home"_s;
    QTest::newRow("tilde") << u"~"_s;
    QTest::newRow("variable") << u"$HOME"_s;
    QTest::newRow("glob") << u"*"_s;
    QTest::newRow("dots") << u"..."_s;
    QTest::newRow("hidden") << u".config"_s;
    QTest::newRow("look-alike digits") << u"\uFF14\uFF12"_s;
}

void TestHostile::pageCannotChooseTheFolder()
{
    QFETCH(QString, identifier);
    QVERIFY(QDir().mkpath(sandbox().desktop() + u"/Taxes"_s));
    QVERIFY(writeFile(sandbox().desktop() + u"/Taxes/README.TXT"_s, "2025 return\n"));
    QVERIFY(QFile::link(sandbox().home(), sandbox().desktop() + u"/home"_s));
    const QMap<QString, QByteArray> before = snapshot(sandbox().home());

    const QString address = Site + u"/photos/x/sets/chosen/"_s;
    QVERIFY(site().setPage(address,
                           PageFixtures::setPage({u"/photos/x/1/in/set-"_s + identifier + u'/'})));
    RecordingView view;
    view.addressText = address;
    QCOMPARE(SetDownloader(view).getTheSet().ending, RunOutcome::Ending::Failed);
    QCOMPARE(view.messages, QStringList{AddressError});
    QMap<QString, QByteArray> after = snapshot(sandbox().home());
    after.removeIf([](const auto &file) { return file.key().startsWith(u"/.cache/albumhaul/"_s); });
    QCOMPARE(after, before);
}

void TestHostile::setFolderThatIsNoPlainFolderStops_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("asLink");
    QTest::newRow("set folder is a link to HOME") << QString() << true;
    QTest::newRow("large is a link") << u"/large"_s << true;
    QTest::newRow("medium is a file") << u"/medium"_s << false;
    QTest::newRow("set folder is a file") << QString() << false;
}

void TestHostile::setFolderThatIsNoPlainFolderStops()
{
    QFETCH(QString, where);
    QFETCH(bool, asLink);
    const QString setId = u"72157600000000002"_s;
    const QString target = folder(setId) + where;
    QVERIFY(QDir().mkpath(QFileInfo(target).path()));
    if (asLink)
        QVERIFY(QFile::link(sandbox().home(), target));
    else
        QVERIFY(writeFile(target, "a file\n"));
    const QMap<QString, QByteArray> before = snapshot(sandbox().home());

    RecordingView view;
    view.addressText = FakeSite::setAddress(setId);
    QCOMPARE(SetDownloader(view).getTheSet().ending, RunOutcome::Ending::Failed);
    // What mkdir says of a file or link standing at the name.
    QCOMPARE(view.messages, QStringList{u"ERROR!  Albumhaul could not write to "_s + target +
                                        u": File exists."_s});
    QMap<QString, QByteArray> after = snapshot(sandbox().home());
    after.removeIf([](const auto &file) { return file.key().startsWith(u"/.cache/albumhaul/"_s); });
    QCOMPARE(after, before);
    QCOMPARE(requestsBeyondThePages(), QStringList());
}

void TestHostile::repeatsAreFetchedOnce()
{
    // 2000 page links to page 1 fetched it 1999 times; 1000 copies of a photo link were
    // fetched 1000 times and reported as 1000 photos.
    const QString address = Site + u"/photos/x/sets/4343/"_s;
    const QString photo = u"/photos/x/1/in/set-4343/"_s;
    QByteArray paginator;
    for (int i = 0; i < 2000; ++i)
        paginator += "<a href=\"/photos/x/sets/4343/?page=1\">1</a>\n";
    QVERIFY(site().setPage(address, PageFixtures::setPage(QStringList(1000, photo), paginator)));
    QVERIFY(
        site().setPage(address + u"?page=1"_s, PageFixtures::setPage(QStringList(1000, photo))));
    QVERIFY(site().setPage(Site + photo, PageFixtures::photoPage({Farm + u"77_ab.jpg"_s})));

    RecordingView view;
    view.addressText = address;
    QCOMPARE(SetDownloader(view).getTheSet().ending, RunOutcome::Ending::Finished);
    QVERIFY(view.messages.value(0).contains(u" was downloaded with 1 photos "_s));
    const QStringList requests = site().requests();
    QCOMPARE(requests.count(u"GET "_s + address + u"?page=1"_s), 1);
    QCOMPARE(requests.count(u"GET "_s + Site + photo), 1);
    QCOMPARE(requests.count(u"GET "_s + Farm + u"77_ab_b.jpg"_s), 1);
}

void TestHostile::missingCurlIsSaidPlainly()
{
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(sandbox().workDir()));
    const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
    RecordingView view;
    view.addressText = FakeSite::setAddress(u"72157600000000003"_s);
    QCOMPARE(SetDownloader(view).getTheSet().ending, RunOutcome::Ending::Failed);
    QCOMPARE(view.messages, QStringList{u"ERROR!  Albumhaul needs the curl program, which could "
                                        "not be found or run, so no photo was downloaded."_s});
    QVERIFY(QDir(sandbox().desktop()).isEmpty());
}

void TestHostile::passwordIsNotShown()
{
    const QString setId = u"72157600000000002"_s;
    RecordingView view;
    view.addressText = u"http://me:s3cret@www.flickr.com/photos/tester/sets/"_s + setId + u'/';
    QCOMPARE(SetDownloader(view).getTheSet().ending, RunOutcome::Ending::Finished);
    const QString shown = u"The Flickr Set '"_s + setId +
                          u"' was downloaded with 2 photos from url 'http://me@www.flickr.com/"
                          "photos/tester/sets/"_s +
                          setId + u"/' by Albumhaul.  Why not donate a dollar?"_s;
    QCOMPARE(view.messages, QStringList{shown});
    QCOMPARE(readFile(folder(setId) + u"/README.TXT"_s), (shown + u'\n').toUtf8());
    QCOMPARE(QDir(folder(setId) + u"/large"_s).entryList(QDir::Files).size(), 2);
}

void TestHostile::passwordIsOnNoCommandLine_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("2008 set") << u"http://alice:S3cret@www.flickr.com/photos/tester/sets/"
                                 "72157600000000002/"_s;
    QTest::newRow("today's album")
        << u"https://alice:S3cret@www.flickr.com/photos/tester/albums/"_s + FakeSite::albumId(0, 2);
}

void TestHostile::passwordIsOnNoCommandLine()
{
    // The address with its password stood in the process list, for every user to read.
    QFETCH(QString, address);
    // Slow answers keep each curl alive long enough to be seen.
    FakeSite slow;
    slow.setLatencyMs(200);
    QVERIFY(slow.start());
    Sandbox sandbox(slow);
    QVERIFY(sandbox.isValid());
    int curlsSeen = 0;
    QStringList leaks;
    QTimer scan;
    scan.setInterval(5);
    connect(&scan, &QTimer::timeout, this, [&] {
        for (const QString &line : commandLines()) {
            if (line.contains(u"S3cret"_s))
                leaks.append(line);
            else if (line.startsWith(u"curl "_s) && line.contains(sandbox.home()))
                ++curlsSeen;
        }
    });
    scan.start();
    RecordingView view;
    view.addressText = address;
    SetDownloader(view).getTheSet();
    scan.stop();
    QVERIFY(curlsSeen > 0);
    QCOMPARE(leaks, QStringList());
}

void TestHostile::imageAddressesWithMoreThanAPathAreRefused()
{
    // The fragment made curl fetch the image host's root.
    const QString albumId = FakeSite::albumId(0, 3);
    QVERIFY(site().setPage(
        PageFixtures::apiAddress(FakeSite::siteKey(), albumId),
        PageFixtures::apiReply(
            {{u"https://live.staticflickr.com#@evil.example/1/1_a_b.jpg"_s, QString()},
             {u"https://live.staticflickr.com/65535/2_a_b.jpg#x"_s, QString()},
             {u"https://live.staticflickr.com/65535/3_a_b.jpg?x=1"_s, QString()}}),
        200, "application/json"));
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    QCOMPARE(SetDownloader(view).getTheSet().ending, RunOutcome::Ending::Finished);
    for (const QString &request : site().requests())
        QVERIFY2(!request.contains(u"staticflickr.com"_s), qPrintable(request));
    QCOMPARE(QDir(folder(albumId) + u"/large"_s).entryList(QDir::Files | QDir::Hidden),
             QStringList());
}

void TestHostile::oneEndlessImageFailsAlone()
{
    // The shell's file size limit killed the batch's one curl: none of five arrived.
    const QString albumId = FakeSite::albumId(0, 5);
    const QString host = u"https://live.staticflickr.com/65535/"_s;
    QList<std::pair<QString, QString>> photos{
        {host + u"71_ab-largeendless_b.jpg"_s, host + u"71_ab-largeendless_z.jpg"_s}};
    QStringList large;
    for (int k = 2; k <= 5; ++k) {
        const QString name = u"7"_s + QString::number(k) + u"_ab_b.jpg"_s;
        photos.append({host + name, QString()});
        large.append(name);
    }
    QVERIFY(site().setPage(PageFixtures::apiAddress(FakeSite::siteKey(), albumId),
                           PageFixtures::apiReply(photos), 200, "application/json"));
    // One image of the same curl ends only after the endless one has passed the limit.
    QVERIFY(site().holdAnswer(host + large.first(), host + u"71_ab-largeendless_b.jpg"_s));
    RecordingView view;
    view.addressText = FakeSite::albumAddress(albumId);
    QCOMPARE(SetDownloader(view).getTheSet().ending, RunOutcome::Ending::Finished);
    QCOMPARE(QDir(folder(albumId) + u"/large"_s).entryList(QDir::Files | QDir::Hidden), large);
    for (const QString &name : large)
        QCOMPARE(readFile(folder(albumId) + u"/large/"_s + name),
                 FakeSite::imageBytes(host + name));
    QCOMPARE(QDir(folder(albumId) + u"/medium"_s).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"71_ab-largeendless_z.jpg"_s});
}

void TestHostile::waitingEndsWithTheBudget()
{
    // A server that said "later" to every image kept a run waiting for hours. Here it
    // says so after a second each time, and the run has two seconds to spend.
    const QString albumId = u"4343"_s;
    const QString host = u"https://live.staticflickr.com/65535/"_s;
    QList<AlbumItem> photos;
    QList<ItemPlan> plans;
    for (int k = 1; k <= 12; ++k) {
        const QString stem = host + QString::number(k) + u"_ab-large429always-medium429always"_s;
        AlbumItem photo;
        photo.large = stem + u"_b.jpg"_s;
        photo.medium = stem + u"_z.jpg"_s;
        photos.append(photo);
        plans.append(ItemPlan::of(photos.last(), false));
    }
    const SetFolder setFolder(sandbox().desktop(), albumId);
    QVERIFY(!setFolder.make(false));
    // An earlier run left one of the photos after the batch in the folder.
    const QString medium = photos.at(8).medium;
    const QString earlierName = medium.mid(medium.lastIndexOf(u'/') + 1);
    QFile earlier(setFolder.medium() + u'/' + earlierName);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write(FakeSite::imageBytes(medium));
    earlier.close();
    RecordingView view;
    TodaysListing listing(view, albumId, plans, 12, RetryBudget(2));
    listing.fetch(setFolder, 0, 5);
    QCOMPARE(listing.firstGivenUp(), 5);
    // The run ends here; a listing asked for more fetches nothing either.
    listing.fetch(setFolder, 5, 5);

    const QStringList requests = site().pageRequests();
    // Asked, then again after each of the two waits the budget held.
    QCOMPARE(requests.count(u"GET "_s + photos.at(0).large), 3);
    QCOMPARE(requests.count(u"GET "_s + photos.at(0).medium), 0);
    // The photos after the batch were asked at most once, ahead of it, before the first
    // "later" stopped the album's curl; none of them again.
    for (qsizetype k = 5; k < photos.size(); ++k)
        QVERIFY(requests.count(u"GET "_s + photos.at(k).large) <= 1);
    QStringList files;
    for (QDirIterator it(folder(albumId), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
        files.append(QDir(folder(albumId)).relativeFilePath(it.next()));
    QCOMPARE(files, QStringList{u"medium/"_s + earlierName});

    // A photo given up that an earlier run left in the folder is there all the same: the
    // run counts it so rather than as not downloaded, and its record names its file.
    QVERIFY(listing.isInFolder(setFolder, 8));
    QVERIFY(!listing.isInFolder(setFolder, 9));
    QCOMPARE(listing.recordItem(8, PhotoListing::Saved::AlreadyThere).file,
             u"medium/"_s + earlierName);
    QCOMPARE(listing.recordItem(9, PhotoListing::Saved::Nothing).file, QString());
}

void TestHostile::savedFilesFollowTheUmask_data()
{
    QTest::addColumn<uint>("umask");
    QTest::addColumn<uint>("mode");
    QTest::newRow("022") << 022u << 0644u;
    QTest::newRow("027") << 027u << 0640u;
}

void TestHostile::savedFilesFollowTheUmask()
{
    // Photos and README.TXT kept the private mode of the file they were written into.
    QFETCH(uint, umask);
    QFETCH(uint, mode);
    const mode_t previous = ::umask(mode_t(umask));
    const auto restore = qScopeGuard([&] { ::umask(previous); });
    const QString setId = freshSetId(2);
    RecordingView view;
    view.addressText = FakeSite::setAddress(setId);
    QCOMPARE(SetDownloader(view).getTheSet().ending, RunOutcome::Ending::Finished);
    QCOMPARE(modeOf(folder(setId) + u"/README.TXT"_s), mode);
    for (int k = 1; k <= 2; ++k)
        QCOMPARE(modeOf(folder(setId) + u"/large/"_s + FakeSite::largeFileName(setId, k)), mode);
}

QTEST_GUILESS_MAIN(TestHostile)
#include "tst_hostile.moc"
