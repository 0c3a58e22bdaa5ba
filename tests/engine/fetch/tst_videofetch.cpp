// SPDX-License-Identifier: MIT
#include "catalogue/albummedia.h"
#include "client/fakesite.h"
#include "fetch/imagesignature.h"
#include "fetch/videosignature.h"
#include "fixtures/sitetestcase.h"
#include "shell/commandlines.h"
#include "shell/shell.h"
#include "todays/videostreams.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

// What a video's download holds it to: the bytes it must begin with and the bounds of
// its transfer; and a video of the fake site taken from its stream call to its file with
// the product's own command lines.
class TestVideoFetch final : public SiteTestCase
{
    Q_OBJECT

private slots:
    void signature_data();
    void signature();
    void wholeness_data();
    void wholeness();
    void boundsOfAVideoTransfer_data();
    void boundsOfAVideoTransfer();
    void fromStreamCallToFile_data();
    void fromStreamCallToFile();

private:
    QString write(const QString &name, const QString &text) const;
};

// Writes text as UTF-8 to desktop/name and returns its path, or an empty string if opening or
// writing fails.
QString TestVideoFetch::write(const QString &name, const QString &text) const
{
    QFile file(sandbox().desktop() + u'/' + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        return {};
    return file.fileName();
}

void TestVideoFetch::signature_data()
{
    // head is the first bytes of a file, and video tells whether startsLikeAVideo accepts them.
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("video");

    // The lengths are given explicitly because the literals hold NUL bytes, and a plain char
    // pointer would end at the first one. The box type follows four size bytes.
    QTest::newRow("iso media") << QByteArray("\0\0\0\x20"
                                             "ftypisom\0\0\x02\0",
                                             16)
                               << true;
    QTest::newRow("mp4 of a phone") << QByteArray("\0\0\0\x18"
                                                  "ftypmp42",
                                                  12)
                                    << true;
    QTest::newRow("quicktime moov") << QByteArray("\0\0\x10\0"
                                                  "moov",
                                                  8)
                                    << true;
    // A box whose four size bytes are all zero is still accepted by its type.
    QTest::newRow("quicktime mdat") << QByteArray("\0\0\0\0"
                                                  "mdat",
                                                  8)
                                    << true;
    QTest::newRow("quicktime wide") << QByteArray("\0\0\0\x08"
                                                  "wide",
                                                  8)
                                    << true;
    QTest::newRow("quicktime free") << QByteArray("\0\0\0\x08"
                                                  "free",
                                                  8)
                                    << true;
    QTest::newRow("quicktime skip") << QByteArray("\0\0\0\x08"
                                                  "skip",
                                                  8)
                                    << true;
    // Seven bytes leave the box type incomplete.
    QTest::newRow("too short") << QByteArray("\0\0\0\x08"
                                             "fty",
                                             7)
                               << false;
    // The type must come after the four size bytes, not at the start.
    QTest::newRow("box type at the start") << QByteArray("ftypisom") << false;
    // The type is matched case by case, so FTYP is refused.
    QTest::newRow("box type in capitals") << QByteArray("\0\0\0\x20"
                                                        "FTYP",
                                                        8)
                                          << false;
    QTest::newRow("jpeg still frame") << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF") << false;
    QTest::newRow("error page") << QByteArray("<html><body>Not Found") << false;
    // An empty head is refused.
    QTest::newRow("empty") << QByteArray() << false;
}

void TestVideoFetch::signature()
{
    QFETCH(QByteArray, head);
    QTEST(startsLikeAVideo(head), "video");
    // No file is both: a still frame never passes for the video, nor a video for a photo.
    if (startsLikeAVideo(head))
        QVERIFY(!startsLikeAnImage(head));
}

namespace {

// Builds an ISO media box: a big-endian size covering the head and the content, then the type.
// With largeSize, the size field is 1 and a 64-bit size follows the type, making a 16-byte head.
QByteArray box(const QByteArray &type, const QByteArray &content, bool largeSize = false)
{
    // Emits the lowest bytes of value, most significant first; for example, 20 in four bytes gives
    // 00 00 00 14.
    const auto bigEndian = [](quint64 value, int bytes) {
        QByteArray out;
        for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
            out += char((value >> shift) & 0xFF);
        return out;
    };
    if (largeSize)
        return bigEndian(1, 4) + type + bigEndian(16 + content.size(), 8) + content;
    // For example, box("ftyp", "isomiso2mp41") is 8 + 12 = 20 bytes long and begins with 00 00 00
    // 14.
    return bigEndian(8 + content.size(), 4) + type + content;
}

} // namespace

void TestVideoFetch::wholeness_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("whole");

    // ftyp is 20 bytes, moov 48 and mdat 3008; together they end exactly at the last byte.
    const QByteArray ftyp = box("ftyp", "isomiso2mp41");
    const QByteArray moov = box("moov", QByteArray(40, 'm'));
    const QByteArray mdat = box("mdat", QByteArray(3000, 'd'));
    QTest::newRow("boxes to the last byte") << ftyp + moov + mdat << true;
    // After chopped(1) the last box claims one byte more than the file holds.
    QTest::newRow("cut inside the last box") << QByteArray(ftyp + moov + mdat).chopped(1) << false;
    // Only 5 of mdat's 8 head bytes are present.
    QTest::newRow("cut inside a box's head") << ftyp + moov + mdat.left(5) << false;
    // The 64-bit size has to be read to step over mdat and find the moov box after it.
    QTest::newRow("a 64-bit size")
        << ftyp + box("mdat", QByteArray(3000, 'd'), true) + moov << true;
    QTest::newRow("a 64-bit size, cut")
        << ftyp + box("mdat", QByteArray(3000, 'd'), true).chopped(100) << false;
    // A size of 0 means the last box runs to the end of the file, which counts as whole.
    QTest::newRow("last box runs to the end")
        << ftyp + moov + QByteArray("\0\0\0\0mdat", 8) + QByteArray(500, 'd') << true;
    // Bytes left over after the last box make the file not whole.
    QTest::newRow("bytes after the last box") << ftyp + mdat + QByteArray("<html>") << false;
    // A size of 4 cannot even cover the box's own 8-byte head.
    QTest::newRow("a size below a box's head") << ftyp + QByteArray("\0\0\0\x04free", 8) << false;
}

void TestVideoFetch::wholeness()
{
    QFETCH(QByteArray, bytes);
    QFile file(sandbox().desktop() + u"/video.mp4"_s);
    // The file is opened ReadWrite and flushed, because endsAsItsBoxesEnd is handed this same open
    // QFile and must see every byte.
    QVERIFY(file.open(QIODevice::ReadWrite) && file.write(bytes) == bytes.size() && file.flush());
    QTEST(endsAsItsBoxesEnd(file), "whole");
}

void TestVideoFetch::boundsOfAVideoTransfer_data()
{
    QTest::addColumn<bool>("oneAtATime");
    QTest::newRow("side by side") << false;
    QTest::newRow("one at a time") << true;
}

void TestVideoFetch::boundsOfAVideoTransfer()
{
    // A video is given up when it stalls or passes 2 GiB, never for the time it takes;
    // every other flag of an image's transfer stays.
    QFETCH(bool, oneAtATime);
    // Only the text of the commands is compared, so the config path is never read.
    const QString config = u"/tmp/x/videos.conf"_s;
    const QString video = CommandLines::videoDownloadStream(config, oneAtATime);
    QVERIFY(!video.contains(u"--max-time"_s));
    QVERIFY(video.contains(u"--speed-limit 512 --speed-time 30"_s));
    QVERIFY(video.contains(u"--max-filesize 2147483648"_s));
    // 2147483648 bytes is 2 GiB; ulimit -f counts 1024-byte blocks, so 2147483648 / 1024 =
    // 2097152, plus one gives 2097153.
    QVERIFY(video.contains(u"ulimit -f 2097153"_s));

    // The image command is mapped onto the video command: max-time is dropped, and the byte and
    // block limits are swapped. Whatever remains must match exactly, so every other flag is
    // shared.
    QString image = CommandLines::downloadStream(config, oneAtATime);
    image.replace(QString(u" --max-time "_s + QString::number(CommandLines::ImageSeconds)),
                  QString());
    image.replace(QString::number(CommandLines::ImageBytes), u"2147483648"_s);
    image.replace(QString::number(CommandLines::ImageBytes / 1024 + 1), u"2097153"_s);
    QCOMPARE(video, image);
}

void TestVideoFetch::fromStreamCallToFile_data()
{
    // k picks an item of the album, type is the stream type expected as the best, status is the
    // transfer's status, and video tells whether the saved file must start like a video.
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<bool>("video");

    // The album's videos, one of each kind (see catalogue/albummedia.h).
    QTest::newRow("several types: the best") << 4 << u"1080p"_s << QByteArray("200") << true;
    QTest::newRow("a number type") << 8 << u"700"_s << QByteArray("200") << true;
    // There is no best stream, and streams.code must be 1.
    QTest::newRow("the call fails") << 12 << QString() << QByteArray() << false;
    QTest::newRow("a stream that is gone") << 16 << u"720p"_s << QByteArray("404") << false;
    QTest::newRow("a stream that is a JPEG") << 20 << u"orig"_s << QByteArray("200") << false;
}

void TestVideoFetch::fromStreamCallToFile()
{
    QFETCH(int, k);
    QFETCH(QString, type);
    QFETCH(QByteArray, status);
    // The same album that each row's k indexes into.
    const QString album = FakeSite::albumId(6, 24);
    const QString id = FakeSite::albumPhotoId(album, k);
    // The secret is the second '_'-separated field of the item's file name; for example,
    // "a_b_c.jpg" gives "b".
    const QString secret = FakeSite::albumFileName(album, k, u"b"_s).section(u'_', 1, 1);

    Shell call;
    // The stream-list address goes into a config file, and the API call command reads it from
    // there.
    call.Execute(CommandLines::apiCall(write(
        u"call"_s, CommandLines::urlConfig(videoStreamsAddress(FakeSite::siteKey(), id, secret)))));
    const QString output = call.Result();
    // The call ends with \r and its status, 200 even on the row whose call fails; that failure
    // shows only in the body's code.
    QVERIFY2(output.endsWith(u"\r200"_s), qPrintable(output));
    const VideoStreams streams =
        VideoStreams::parse(output.left(output.lastIndexOf(u'\r')).toUtf8());
    const std::optional<VideoStreams::Stream> best = streams.best(id);
    QCOMPARE(best ? best->type : QString(), type);
    if (!best) {
        QCOMPARE(streams.code, 1);
        return;
    }
    // The best stream's address must be the album's stream address for that type.
    QCOMPARE(best->address, AlbumMedia::streamUrl(album, k, type));

    // The signed query goes to curl whole, through the config file.
    const QString path = sandbox().desktop() + u'/' + videoFileName(id, best->address);
    // The target file exists before the transfer, so the read at the end can open it even if
    // nothing arrives.
    QVERIFY(QFile(path).open(QIODevice::WriteOnly));
    Shell download;
    download.Execute(CommandLines::videoDownloadStream(
        write(u"transfers"_s, CommandLines::transfersConfig({{best->address, path}})), false));
    // The second space-separated field of the transfer's result is compared with the expected
    // status; it is empty for the row whose call fails.
    QCOMPARE(download.Result().section(u' ', 1, 1).toUtf8(), status);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Only the first VideoSignatureBytes bytes are checked, so a JPEG served as a stream, or a 404
    // body, fails here.
    QTEST(startsLikeAVideo(file.read(VideoSignatureBytes)), "video");
}

QTEST_GUILESS_MAIN(TestVideoFetch)
#include "tst_videofetch.moc"
