// SPDX-License-Identifier: MIT
#include "fixtures/filesizelimit.h"
#include "fixtures/metadatareadback.h"
#include "metadata/embedfacts.h"
#include "metadata/licences.h"

#include <csignal>
#include <exiv2/exiv2.hpp>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

// Facts written into JPEG, PNG and WebP images and read back with Exiv2 itself; what
// the image already holds stays, and a failure leaves the file as it was.
class TestEmbedFacts final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyFact_data();
    void everyFact();
    void datePrecision_data();
    void datePrecision();
    void keepsWhatTheImageHolds_data();
    void keepsWhatTheImageHolds();
    void secondEmbedChangesNothing();
    void iptcInAnotherCharacterSet();
    void refused_data();
    void refused();
    void linkLeftAlone();
    void failedWriteLeavesTheFile();

private:
    QString writeFile(const QString &name, const QByteArray &bytes);

    // Every file of every test lives here, and QTemporaryDir removes the directory when the test
    // object goes.
    QTemporaryDir m_dir;
};

namespace {

// A small picture with detail, so that a change to its pixels shows.
QByteArray imageBytes(const QByteArray &format)
{
    // 40 by 30 pixels, each coloured from x, y and x*y.
    QImage image(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 6, y * 8, (x * y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Saved at quality 90; an empty result means this Qt cannot write the format, and everyFact
    // reports this.
    if (!image.save(&buffer, format.constData(), 90))
        return {};
    return bytes;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, just like an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ItemFacts allFacts()
{
    ItemFacts facts;
    facts.title = u"Kitchen, café wall"_s;
    facts.description = u"Before the works.\nBy me"_s;
    facts.tags = {u"harbour"_s, u"1950s"_s};
    facts.ownerName = u"Example Studio"_s;
    facts.page = u"https://www.flickr.com/photos/studio/52227300001/"_s;
    // What licenceOf(4) gives is read back as "CC BY 2.0" and its deed address.
    facts.licence = licenceOf(4);
    facts.taken = u"2012-09-14T13:02:57"_s;
    facts.uploaded = u"2012-09-14T20:03:53Z"_s;
    // 37.792422 becomes 37° 47.54532', that is 37° 47' 32.7192"; -122.419109 becomes 122° 25'
    // 8.7924", and the sign makes it W.
    facts.place = Place{37.792422, -122.419109, 14};
    return facts;
}

// The owner's own EXIF (a camera, a date taken), an XMP title and, in a JPEG, an
// IPTC caption, as a photo straight from a camera and an editor carries them.
void giveOwnersMetadata(const QString &path, bool isJpeg)
{
    // The metadata is read first, so writeMetadata keeps what the file already holds and adds to
    // it.
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    image->exifData()["Exif.Image.Make"] = "Owner Camera";
    image->exifData()["Exif.Photo.DateTimeOriginal"] = "2010:01:02 03:04:05";
    Exiv2::LangAltValue title;
    title.value_["x-default"] = "Owner's title";
    image->xmpData().add(Exiv2::XmpKey("Xmp.dc.title"), &title);
    if (isJpeg)
        image->iptcData()["Iptc.Application2.Caption"] = "Owner's caption";
    image->writeMetadata();
}

} // namespace

void TestEmbedFacts::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString TestEmbedFacts::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // Truncate replaces any earlier file of the same name, and a short write returns an empty
    // path.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

void TestEmbedFacts::everyFact_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("jpeg") << "JPEG"_ba;
    QTest::newRow("png") << "PNG"_ba;
    QTest::newRow("webp") << "WEBP"_ba;
}

void TestEmbedFacts::everyFact()
{
    QFETCH(QByteArray, format);
    // IPTC and EXIF GPS are only expected in a JPEG; PNG and WebP carry the place in XMP.
    const bool isJpeg = format == "JPEG";
    const QByteArray original = imageBytes(format);
    QVERIFY2(!original.isEmpty(), "Qt cannot write this format here (WebP needs "
                                  "qt6-image-formats-plugins)");
    const QString path = writeFile(u"photo."_s + QString::fromLatin1(format).toLower(), original);
    QVERIFY(!path.isEmpty());

    // embedFacts returns true when the facts were written.
    QVERIFY(embedFacts(path, allFacts()));

    const QByteArray written = contentOf(path);
    QVERIFY(written != original);
    // The picture is the one that arrived.
    QCOMPARE(QImage::fromData(written), QImage::fromData(original));

    const MetadataReadBack back(path);
    QCOMPARE(back.xmp("Xmp.dc.title"), u"Kitchen, café wall"_s);
    QCOMPARE(back.xmp("Xmp.dc.description"), u"Before the works.\nBy me"_s);
    // Several values come back from the read-back joined with '|', in the order given.
    QCOMPARE(back.xmp("Xmp.dc.subject"), u"harbour|1950s"_s);
    QCOMPARE(back.xmp("Xmp.dc.creator"), u"Example Studio"_s);
    QCOMPARE(back.xmp("Xmp.dc.source"), u"https://www.flickr.com/photos/studio/52227300001/"_s);
    QCOMPARE(back.xmp("Xmp.dc.rights"), u"CC BY 2.0"_s);
    QCOMPARE(back.xmp("Xmp.xmpRights.WebStatement"),
             u"https://creativecommons.org/licenses/by/2.0/"_s);
    QCOMPARE(back.xmp("Xmp.photoshop.DateCreated"), u"2012-09-14T13:02:57"_s);
    if (isJpeg) {
        QCOMPARE(back.iptc("Iptc.Application2.ObjectName"), u"Kitchen, café wall"_s);
        QCOMPARE(back.iptc("Iptc.Application2.Caption"), u"Before the works.\nBy me"_s);
        QCOMPARE(back.iptc("Iptc.Application2.Keywords"), u"harbour|1950s"_s);
        QCOMPARE(back.iptc("Iptc.Application2.Byline"), u"Example Studio"_s);
        QCOMPARE(back.iptc("Iptc.Application2.Copyright"), u"CC BY 2.0"_s);
        // IPTC holds only the day part of the date taken.
        QCOMPARE(back.iptc("Iptc.Application2.DateCreated"), u"2012-09-14"_s);
        // The escape sequence ESC % G marks the IPTC text as UTF-8.
        QCOMPARE(back.iptc("Iptc.Envelope.CharacterSet"), u"\x1b%G"_s);
        QCOMPARE(back.exif("Exif.GPSInfo.GPSLatitudeRef"), u"N"_s);
        // Degrees and minutes are whole numbers, and the seconds are 327192/10000 = 32.7192.
        QCOMPARE(back.exif("Exif.GPSInfo.GPSLatitude"), u"37/1 47/1 327192/10000"_s);
        QCOMPARE(back.exif("Exif.GPSInfo.GPSLongitudeRef"), u"W"_s);
        QCOMPARE(back.exif("Exif.GPSInfo.GPSLongitude"), u"122/1 25/1 87924/10000"_s);
        // "-" is what the read-back gives for an absent key: a JPEG gets its GPS in EXIF, and not
        // again in XMP.
        QCOMPARE(back.xmp("Xmp.exif.GPSLatitude"), u"-"_s);
    } else {
        // XMP writes degrees, then minutes with decimals, then the hemisphere: 47.54532 minutes
        // shown to six places.
        QCOMPARE(back.xmp("Xmp.exif.GPSLatitude"), u"37,47.545320N"_s);
        QCOMPARE(back.xmp("Xmp.exif.GPSLongitude"), u"122,25.146540W"_s);
        QCOMPARE(back.iptc("Iptc.Application2.ObjectName"), u"-"_s);
    }
}

void TestEmbedFacts::datePrecision_data()
{
    QTest::addColumn<QString>("taken");
    QTest::addColumn<int>("precision");
    QTest::addColumn<QString>("xmpDate");
    QTest::addColumn<QString>("iptcDate");

    QTest::newRow("second") << u"2012-09-14T13:02:57"_s << int(TakenPrecision::Second)
                            << u"2012-09-14T13:02:57"_s << u"2012-09-14"_s;
    // A month or a year is written in XMP at that precision only, and IPTC gets no date, because
    // its date needs a full day.
    QTest::newRow("month") << u"2011-06-01T00:00:00"_s << int(TakenPrecision::Month) << u"2011-06"_s
                           << u"-"_s;
    QTest::newRow("year") << u"1987-01-01T00:00:00"_s << int(TakenPrecision::Year) << u"1987"_s
                          << u"-"_s;
    QTest::newRow("circa") << u"1950-01-01T00:00:00"_s << int(TakenPrecision::Circa) << u"1950"_s
                           << u"-"_s;
    // With no date taken, neither standard gets a date, whatever the precision.
    QTest::newRow("unknown") << QString() << int(TakenPrecision::Second) << u"-"_s << u"-"_s;
}

void TestEmbedFacts::datePrecision()
{
    QFETCH(QString, taken);
    QFETCH(int, precision);
    QFETCH(QString, xmpDate);
    QFETCH(QString, iptcDate);
    const QString path = writeFile(u"dated.jpg"_s, imageBytes("JPEG"));
    QVERIFY(!path.isEmpty());
    ItemFacts facts;
    facts.title = u"Dated"_s;
    facts.taken = taken;
    // The precision travels through the data table as an int and is turned back into the enum
    // here.
    facts.takenPrecision = TakenPrecision(precision);

    QVERIFY(embedFacts(path, facts));
    const MetadataReadBack back(path);
    QCOMPARE(back.xmp("Xmp.photoshop.DateCreated"), xmpDate);
    QCOMPARE(back.iptc("Iptc.Application2.DateCreated"), iptcDate);
}

void TestEmbedFacts::keepsWhatTheImageHolds_data()
{
    // The same three formats as everyFact.
    everyFact_data();
}

void TestEmbedFacts::keepsWhatTheImageHolds()
{
    QFETCH(QByteArray, format);
    const bool isJpeg = format == "JPEG";
    const QString path =
        writeFile(u"owned."_s + QString::fromLatin1(format).toLower(), imageBytes(format));
    QVERIFY(!path.isEmpty());
    // The owner's metadata goes in before the facts are embedded, as it would be on a file that
    // arrived that way.
    giveOwnersMetadata(path, isJpeg);

    QVERIFY(embedFacts(path, allFacts()));

    const MetadataReadBack back(path);
    QCOMPARE(back.exif("Exif.Image.Make"), u"Owner Camera"_s);
    QCOMPARE(back.exif("Exif.Photo.DateTimeOriginal"), u"2010:01:02 03:04:05"_s);
    QCOMPARE(back.xmp("Xmp.dc.title"), u"Owner's title"_s);
    // Its own date and title answer for those facts in every standard.
    QCOMPARE(back.xmp("Xmp.photoshop.DateCreated"), u"-"_s);
    QCOMPARE(back.iptc("Iptc.Application2.ObjectName"), u"-"_s);
    // The owner's EXIF date counts as a date taken, so no IPTC date is added either.
    QCOMPARE(back.iptc("Iptc.Application2.DateCreated"), u"-"_s);
    if (isJpeg) {
        QCOMPARE(back.iptc("Iptc.Application2.Caption"), u"Owner's caption"_s);
        // The owner's IPTC caption stands for the description, so none is added to XMP; PNG and
        // WebP hold no caption, so they do get it.
        QCOMPARE(back.xmp("Xmp.dc.description"), u"-"_s);
    } else {
        QCOMPARE(back.xmp("Xmp.dc.description"), u"Before the works.\nBy me"_s);
    }
    // What it lacked is added.
    QCOMPARE(back.xmp("Xmp.dc.creator"), u"Example Studio"_s);
    QCOMPARE(back.xmp("Xmp.dc.subject"), u"harbour|1950s"_s);
}

// A second run's embed finds every fact in place and rewrites nothing.
void TestEmbedFacts::secondEmbedChangesNothing()
{
    // The comparison is byte for byte, so even a rewrite of the same values would fail it.
    const QString path = writeFile(u"twice.jpg"_s, imageBytes("JPEG"));
    QVERIFY(!path.isEmpty());
    QVERIFY(embedFacts(path, allFacts()));
    const QByteArray once = contentOf(path);

    QVERIFY(embedFacts(path, allFacts()));
    QCOMPARE(contentOf(path), once);
}

// An owner's IPTC written in another character set, unmarked: UTF-8 added to it would
// read as garbage, so only XMP gets the accented title; plain ASCII still joins it.
void TestEmbedFacts::iptcInAnotherCharacterSet()
{
    const QString path = writeFile(u"latin1.jpg"_s, imageBytes("JPEG"));
    QVERIFY(!path.isEmpty());
    {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        image->readMetadata();
        // A raw byte outside ASCII, written with no character-set record.
        image->iptcData()["Iptc.Application2.Caption"] = "Caf\xe9 au lait";
        image->writeMetadata();
    }

    QVERIFY(embedFacts(path, allFacts()));
    const MetadataReadBack back(path);
    QCOMPARE(back.iptc("Iptc.Application2.ObjectName"), u"-"_s);
    // No UTF-8 marker is added to the owner's IPTC.
    QCOMPARE(back.iptc("Iptc.Envelope.CharacterSet"), u"-"_s);
    QCOMPARE(back.xmp("Xmp.dc.title"), u"Kitchen, café wall"_s);
    QCOMPARE(back.iptc("Iptc.Application2.Keywords"), u"harbour|1950s"_s);
    // The caption is read through Exiv2 directly, so its bytes are compared as stored, with no
    // conversion.
    QCOMPARE(
        back.image->iptcData().findKey(Exiv2::IptcKey("Iptc.Application2.Caption"))->toString(),
        std::string("Caf\xe9 au lait"));
}

void TestEmbedFacts::refused_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray jpeg = imageBytes("JPEG");
    // Each row must be refused with its bytes left untouched.
    QTest::newRow("not an image") << "<html><body>You need to be signed in</body></html>"_ba;
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("a GIF") << QByteArray::fromBase64(
        "R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");
    QTest::newRow("a JPEG cut short") << jpeg.left(20);
    // A JPEG's first two bytes followed by a page must still be refused.
    QTest::newRow("a JPEG's start before a page") << jpeg.left(2) + "<html></html>"_ba;
    // Rewriting would put the facts' packet in place of the owner's.
    const QByteArray brokenXmp = "http://ns.adobe.com/xap/1.0/"_ba + '\0' +
                                 "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF"_ba;
    // A JPEG segment length counts its own two length bytes as well as the payload; it is written
    // high byte first, after the APP1 marker FF E1 that follows the image's first two bytes.
    const qsizetype length = brokenXmp.size() + 2;
    QTest::newRow("an XMP packet that does not parse")
        << jpeg.left(2) + "\xFF\xE1"_ba + char(length >> 8) + char(length & 0xFF) + brokenXmp +
               jpeg.mid(2);
}

void TestEmbedFacts::refused()
{
    QFETCH(QByteArray, content);
    const QString path = writeFile(u"refused.jpg"_s, content);
    QVERIFY(!path.isEmpty());
    // A refusal returns false, and the file keeps exactly its bytes.
    QVERIFY(!embedFacts(path, allFacts()));
    QCOMPARE(contentOf(path), content);
}

void TestEmbedFacts::linkLeftAlone()
{
    const QByteArray original = imageBytes("JPEG");
    const QString target = writeFile(u"target.jpg"_s, original);
    QVERIFY(!target.isEmpty());
    const QString link = m_dir.filePath(u"link.jpg"_s);
    QVERIFY(QFile::link(target, link));

    // A symbolic link is refused: its target stays as it was, and the link is not replaced by a
    // regular file.
    QVERIFY(!embedFacts(link, allFacts()));
    QCOMPARE(contentOf(target), original);
    QVERIFY(QFileInfo(link).isSymLink());
    // A path with no file behind it is refused too.
    QVERIFY(!embedFacts(m_dir.filePath(u"missing.jpg"_s), allFacts()));
}

// The new image cannot be written whole (a file size limit stands for a full disk):
// the file keeps every byte it had, where writing it in place would have cut it.
void TestEmbedFacts::failedWriteLeavesTheFile()
{
    const QByteArray original = imageBytes("JPEG");
    const QString path = writeFile(u"full-disk.jpg"_s, original);
    QVERIFY(!path.isEmpty());

    bool embedded = false;
    {
        // The limit is half the image's size, so writing the whole new image must fail; the block
        // bounds the limit's life.
        const FileSizeLimit limit(rlim_t(original.size() / 2));
        QVERIFY(limit.isSet());
        embedded = embedFacts(path, allFacts());
    }

    QVERIFY(!embedded);
    QCOMPARE(contentOf(path), original);
    // No other file whose name contains full-disk, hidden ones included, is left beside the image.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(u"full-disk"_s),
             QStringList{u"full-disk.jpg"_s});
}

QTEST_GUILESS_MAIN(TestEmbedFacts)
#include "tst_embedfacts.moc"
