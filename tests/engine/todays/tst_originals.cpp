// SPDX-License-Identifier: MIT
#include "client/runexpectations.h"
#include "fixtures/recordingview.h"
#include "fixtures/sitetestcase.h"
#include "run/setdownloader.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using RunExpectations::readFile;

// Originals, where the owner allows them and the user asked for them: saved under their
// own name and format into the set folder's "original", the large image in their place
// when they do not arrive.
class TestOriginals final : public SiteTestCase
{
    Q_OBJECT

private slots:
    // Run once with mode 0 (an API listing) and once with mode 4 (the page's data). Both must save
    // the same originals.
    void originalsInTheirOwnFormats_data();
    void originalsInTheirOwnFormats();
    void largeImageWhenNoOriginalArrives_data();
    void largeImageWhenNoOriginalArrives();
    // A symbolic link at "original" must stop the run before any image is fetched.
    void originalFolderMustBeAPlainFolder();

private:
    // Sets the view's address, then runs a fresh SetDownloader with options whose first field is
    // empty and whose second is the originals flag.
    RunOutcome run(const QString &address, bool originals, RecordingView &view) const;
    QString folder(const QString &id) const { return sandbox().desktop() + u'/' + id; }
};

RunOutcome TestOriginals::run(const QString &address, bool originals, RecordingView &view) const
{
    view.addressText = address;
    return SetDownloader(view).getTheSet({QString(), originals});
}

void TestOriginals::originalsInTheirOwnFormats_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("listed by the API") << 0;
    QTest::newRow("listed from the page's data") << 4;
}

void TestOriginals::originalsInTheirOwnFormats()
{
    // Photos 1 to 4 offer a jpg, png, gif and webp original, photo 5 none, photo 6 a jpg.
    QFETCH(int, mode);
    const QString id = freshAlbumId(mode, 6);
    RecordingView view;
    const RunOutcome outcome = run(FakeSite::albumAddress(id), true, view);

    QStringList originals;
    // Photo 5 has no original, so its large image (size "b") is the one request made for it.
    QStringList asked{u"GET "_s + FakeSite::albumImageAddress(id, 5, u"b"_s)};
    // Photo 5 is left out here. Every other photo is expected as exactly one original request and
    // one file in "original".
    for (const int k : {1, 2, 3, 4, 6}) {
        const QString name = FakeSite::albumOriginalFileName(id, k);
        originals.append(name);
        asked.append(u"GET "_s + FakeSite::albumOriginalAddress(id, k));
        QCOMPARE(readFile(folder(id) + u"/original/"_s + name),
                 FakeSite::imageBytes(FakeSite::albumOriginalAddress(id, k)));
    }
    // Both lists are sorted before they are compared with files() and imageRequests().
    originals.sort();
    asked.sort();
    QCOMPARE(files(id, u"original"_s), originals);
    // ".jpg" counts two because photos 1 and 6 both offer a JPEG original.
    for (const QString &format : {u".jpg"_s, u".png"_s, u".gif"_s, u".webp"_s})
        QCOMPARE(originals.filter(format).size(), format == u".jpg"_s ? 2 : 1);
    QCOMPARE(files(id, u"large"_s), QStringList{FakeSite::albumFileName(id, 5, u"b"_s)});
    QCOMPARE(files(id, u"medium"_s), QStringList());
    // One request per photo: no large image is fetched for a photo whose original arrived, and no
    // medium image is fetched at all.
    QCOMPARE(imageRequests(), asked);
    // Five originals plus one large image account for all six photos.
    QCOMPARE(outcome.savedOriginal, 5);
    QCOMPARE(outcome.savedLarge, 1);
    QVERIFY(outcome.isWhole());

    // A second run finds every photo there, originals included.
    site().clearRequests();
    RecordingView again;
    // The second run counts all six as already there, including the originals in their own folder,
    // and asks for no image.
    QCOMPARE(run(FakeSite::albumAddress(id), true, again).alreadyThere, 6);
    QCOMPARE(imageRequests(), QStringList());
}

void TestOriginals::largeImageWhenNoOriginalArrives_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<bool>("originals");
    QTest::addColumn<QString>("photo2Original");
    QTest::addColumn<bool>("originalFolder");

    // The original of photo 2 is served as a 404, so photo 2 falls back to its large image.
    QTest::newRow("original not found") << false << true << u"not found"_s << true;
    // Photo 2's png original address serves the bytes of a large JPEG with an image/png type. It
    // is expected to be refused, and the large image is saved instead.
    QTest::newRow("original not of its name's format") << false << true << u"a jpg"_s << true;
    QTest::newRow("originals not asked for") << false << false << QString() << false;
    // A set of 2008 lists no originals: the option changes nothing.
    QTest::newRow("set of 2008") << true << true << QString() << false;
}

void TestOriginals::largeImageWhenNoOriginalArrives()
{
    QFETCH(bool, set);
    QFETCH(bool, originals);
    QFETCH(QString, photo2Original);
    QFETCH(bool, originalFolder);
    // Photo 1 offers a jpg original, photo 2 a png.
    const QString id = set ? freshSetId(2) : freshAlbumId(0, 2);
    if (photo2Original == u"not found"_s)
        QVERIFY(site().setPage(FakeSite::albumOriginalAddress(id, 2), QByteArray(), 404));
    if (photo2Original == u"a jpg"_s)
        QVERIFY(site().setPage(FakeSite::albumOriginalAddress(id, 2),
                               FakeSite::imageBytes(FakeSite::albumImageAddress(id, 2, u"b"_s)),
                               200, "image/png"));
    RecordingView view;
    const RunOutcome outcome =
        run(set ? FakeSite::setAddress(id) : FakeSite::albumAddress(id), originals, view);

    QVERIFY(outcome.isWhole());
    // The "original" folder exists only if some original was saved. In these rows that is photo 1
    // alone.
    QCOMPARE(QFileInfo::exists(folder(id) + u"/original"_s), originalFolder);
    QStringList large{set ? FakeSite::largeFileName(id, 2)
                          : FakeSite::albumFileName(id, 2, u"b"_s)};
    if (originalFolder) {
        QCOMPARE(files(id, u"original"_s), QStringList{FakeSite::albumOriginalFileName(id, 1)});
    } else {
        // Without saved originals, photo 1's large image joins photo 2's.
        large.append(set ? FakeSite::largeFileName(id, 1) : FakeSite::albumFileName(id, 1, u"b"_s));
        large.sort();
    }
    QCOMPARE(files(id, u"large"_s), large);
    QCOMPARE(outcome.savedOriginal, originalFolder ? 1 : 0);
}

void TestOriginals::originalFolderMustBeAPlainFolder()
{
    // A link where the folder would go is not followed: the run stops before any photo.
    const QString id = freshAlbumId(0, 2);
    // The set folder is made first so that the link can be placed inside it.
    QVERIFY(QDir().mkpath(folder(id)));
    QVERIFY(QDir().mkpath(sandbox().home() + u"/elsewhere"_s));
    // "original" becomes a link to a folder outside the set folder.
    QVERIFY(QFile::link(sandbox().home() + u"/elsewhere"_s, folder(id) + u"/original"_s));

    RecordingView view;
    const RunOutcome outcome = run(FakeSite::albumAddress(id), true, view);

    QCOMPARE(outcome.ending, RunOutcome::Ending::Failed);
    QCOMPARE(view.messages,
             QStringList{u"ERROR!  Albumhaul could not create the folder \""_s + folder(id) +
                         u"/original\", so no photo was downloaded."_s});
    QCOMPARE(imageRequests(), QStringList());
    // Nothing was written through the link.
    QVERIFY(QDir(sandbox().home() + u"/elsewhere"_s).isEmpty());
}

QTEST_GUILESS_MAIN(TestOriginals)
#include "tst_originals.moc"
