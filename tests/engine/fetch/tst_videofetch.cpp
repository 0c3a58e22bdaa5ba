// SPDX-License-Identifier: MIT
#include "fetch/imagesignature.h"
#include "fetch/videosignature.h"
#include "shell/commandlines.h"

#include <QTest>

using namespace Qt::StringLiterals;

// What a video's download holds it to: the bytes it must begin with and the bounds of
// its transfer.
class TestVideoFetch final : public QObject
{
    Q_OBJECT

private slots:
    void signature_data();
    void signature();
    void boundsOfAVideoTransfer_data();
    void boundsOfAVideoTransfer();
};

void TestVideoFetch::signature_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("video");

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
    QTest::newRow("too short") << QByteArray("\0\0\0\x08"
                                             "fty",
                                             7)
                               << false;
    QTest::newRow("box type at the start") << QByteArray("ftypisom") << false;
    QTest::newRow("box type in capitals") << QByteArray("\0\0\0\x20"
                                                        "FTYP",
                                                        8)
                                          << false;
    QTest::newRow("jpeg still frame") << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF") << false;
    QTest::newRow("error page") << QByteArray("<html><body>Not Found") << false;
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
    const QString config = u"/tmp/x/videos.conf"_s;
    const QString video = CommandLines::videoDownloadStream(config, oneAtATime);
    QVERIFY(!video.contains(u"--max-time"_s));
    QVERIFY(video.contains(u"--speed-limit 512 --speed-time 30"_s));
    QVERIFY(video.contains(u"--max-filesize 2147483648"_s));
    QVERIFY(video.contains(u"ulimit -f 2097153"_s));

    QString image = CommandLines::downloadStream(config, oneAtATime);
    image.replace(QString(u" --max-time "_s + QString::number(CommandLines::ImageSeconds)),
                  QString());
    image.replace(QString::number(CommandLines::ImageBytes), u"2147483648"_s);
    image.replace(QString::number(CommandLines::ImageBytes / 1024 + 1), u"2097153"_s);
    QCOMPARE(video, image);
}

QTEST_GUILESS_MAIN(TestVideoFetch)
#include "tst_videofetch.moc"
