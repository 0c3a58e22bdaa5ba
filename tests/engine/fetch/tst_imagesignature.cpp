// SPDX-License-Identifier: MIT
#include "fetch/imagesignature.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray bytes(const char *text, qsizetype size)
{
    // Takes an explicit size so that embedded NUL bytes are kept; a QByteArray built from a bare C
    // string stops at the first NUL.
    return QByteArray(text, size);
}

QByteArray segment(char marker, const QByteArray &payload)
{
    // The length field counts its own two bytes: a 6-byte payload gives 8, written as the bytes
    // 0x00 and 0x08.
    const qsizetype length = payload.size() + 2;
    // The length goes high byte first, then low byte.
    return QByteArray("\xFF") + marker + char(length >> 8) + char(length & 0xFF) + payload;
}

const QByteArray JpegStart =
    bytes("\xFF\xD8", 2) + segment('\xE0', "JFIF\0\x01\x01\0\0\x01\0\x01\0\0");
const QByteArray ScanHeader = segment('\xDA', bytes("\x01\x01\0\0\x3F\0", 6));
const QByteArray ScanData = "scan data \xFF\x00 stuffed\xFF\xD0 restart";
const QByteArray JpegEnd = bytes("\xFF\xD9", 2);
// An embedded thumbnail, end marker and all, in the header, as cameras write.
const QByteArray Thumbnail = segment('\xE1', "Exif\0\0" + bytes("\xFF\xD8", 2) + "thumb" + JpegEnd);

const QByteArray PngStart = bytes("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16) + "header and data";
const QByteArray PngEnd = bytes("\0\0\0\0IEND\xAE\x42\x60\x82", 12);

QByteArray webp(quint32 riffSize, qsizetype total)
{
    // Writes the RIFF size little-endian after the tag, then pads with 'w' up to total bytes, so
    // total must be at least 16, the header's size; webp(2040, 2048) is whole because 8 + 2040 =
    // 2048.
    QByteArray file = "RIFF";
    for (int i = 0; i < 4; ++i)
        file += char((riffSize >> (8 * i)) & 0xFF);
    file += "WEBPVP8 ";
    return file + QByteArray(total - file.size(), 'w');
}

} // namespace

// Whether a file that starts like an image also ends as its format ends.
class TestImageSignature final : public QObject
{
    Q_OBJECT

private slots:
    void endsAsItsFormatEnds_data();
    void endsAsItsFormatEnds();
};

void TestImageSignature::endsAsItsFormatEnds_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("whole");
    const QByteArray jpeg = JpegStart + ScanHeader + ScanData + JpegEnd;
    QTest::newRow("jpeg") << jpeg << true;
    // Bytes after the end marker do not make the file count as cut.
    QTest::newRow("jpeg with bytes after its end") << jpeg + "appended" << true;
    // An extra 0xFF stands before the scan header's own marker.
    QTest::newRow("jpeg with fill bytes before a marker")
        << bytes("\xFF\xD8\xFF", 3) + ScanHeader + ScanData + JpegEnd << true;
    QTest::newRow("jpeg with a thumbnail")
        << JpegStart + Thumbnail + ScanHeader + ScanData + JpegEnd << true;
    QTest::newRow("jpeg cut in its scan") << JpegStart + ScanHeader + ScanData << false;
    // The thumbnail's end marker must not be taken for the file's end.
    QTest::newRow("jpeg cut after its thumbnail")
        << JpegStart + Thumbnail + ScanHeader + ScanData << false;
    QTest::newRow("jpeg cut in its header") << JpegStart + Thumbnail.left(10) << false;
    QTest::newRow("jpeg cut inside its end marker") << jpeg.chopped(1) << false;
    QTest::newRow("five bytes of jpeg") << bytes("\xFF\xD8\xFF\xE0\x00", 5) << false;
    QTest::newRow("end marker but no scan") << JpegStart + JpegEnd << false;
    // The length bytes claim 0xFFF0, that is 65520 bytes, far more than the file holds.
    QTest::newRow("segment length past the end")
        << bytes("\xFF\xD8\xFF\xE1\xFF\xF0", 6) + "x" + JpegEnd << false;
    // 3 MB of scan: the end is found without the file read whole.
    QTest::newRow("large jpeg") << JpegStart + ScanHeader + QByteArray(3 << 20, 'd') + JpegEnd
                                << true;
    // The same 3 << 20 = 3,145,728 bytes of scan, with no end marker.
    QTest::newRow("large jpeg cut") << JpegStart + ScanHeader + QByteArray(3 << 20, 'd') << false;
    QTest::newRow("end marker across two chunks")
        << JpegStart + ScanHeader + QByteArray((64 << 10) - 1, 'd') + JpegEnd +
               QByteArray((64 << 10) - 1, 't')
        << true;
    QTest::newRow("png") << PngStart + PngEnd << true;
    QTest::newRow("png with bytes after IEND") << PngStart + PngEnd + "x" << true;
    QTest::newRow("png cut") << PngStart << false;
    QTest::newRow("png cut inside IEND") << PngStart + PngEnd.chopped(4) << false;
    QTest::newRow("gif") << QByteArray("GIF89a frames;") << true;
    QTest::newRow("gif cut") << QByteArray("GIF89a frames") << false;
    QTest::newRow("webp") << webp(2040, 2048) << true;
    // An odd RIFF size is followed by one pad byte: 8 + 2039 + 1 = 2048.
    QTest::newRow("webp with a pad byte") << webp(2039, 2048) << true;
    // One byte short of the 8 + 2040 the header claims.
    QTest::newRow("webp cut") << webp(2040, 2047) << false;
    // A size of zero, and on the next row a size far past the 64 bytes present, both count as not
    // whole.
    QTest::newRow("webp of no size") << webp(0, 64) << false;
    QTest::newRow("webp claiming 4 GB") << webp(0xFFFFFFFF, 64) << false;
}

void TestImageSignature::endsAsItsFormatEnds()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, whole);
    // The folder and the image in it are removed at the end of each row.
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile image(folder.filePath(u"image"_s));
    QVERIFY(image.open(QIODevice::ReadWrite));
    // Every byte must be written and flushed before the check reads the file, which stays open.
    QCOMPARE(image.write(file), file.size());
    QVERIFY(image.flush());
    // The format is told from the first ImageSignatureBytes bytes only; every row must be
    // recognised, so a false result can come only from the ending check.
    const QString format = imageExtensionOf(file.left(ImageSignatureBytes));
    QVERIFY(!format.isEmpty());
    // Qualified with :: because inside the class the slot of the same name would hide the free
    // function.
    QCOMPARE(::endsAsItsFormatEnds(image, format), whole);
}

QTEST_GUILESS_MAIN(TestImageSignature)
#include "tst_imagesignature.moc"
