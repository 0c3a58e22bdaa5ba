// SPDX-License-Identifier: MIT
#include "text/serviceaddress.h"
#include "todays/videostreams.h"

#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

// A video's stream call: its address, its answer read into the stream to keep, the
// addresses a stream may have and the file it is saved as. Pure text, no shell.
class TestVideoStreams final : public QObject
{
    Q_OBJECT

private slots:
    void streamCallAddress();
    void reply_data();
    void reply();
    void bestStream_data();
    void bestStream();
    void streamAddress_data();
    void streamAddress();
    void fileName_data();
    void fileName();
};

namespace {

const QString VideoId = u"52227300009"_s;
const QString Host = u"https://live.staticflickr.com/video/"_s + VideoId + u"/0a1b2c3d4e/"_s;

// An address on the stream host's folder of one video.
QString at(const QString &tail)
{
    return Host + tail;
}

QString stream(const QString &type)
{
    return Host + type + u".mp4?s=eyJpIjoxfQ"_s;
}

} // namespace

void TestVideoStreams::streamCallAddress()
{
    // Values are encoded: a secret from a listing cannot add a parameter of its own.
    const QUrl address(videoStreamsAddress(u"0123456789abcdef0123456789abcdef"_s, u"52227300009"_s,
                                           u"0a1b&format=xml"_s));
    QCOMPARE(address.scheme(), u"https"_s);
    QCOMPARE(address.host(), u"api.flickr.com"_s);
    QCOMPARE(address.path(), u"/services/rest/"_s);
    const QUrlQuery query(address);
    QCOMPARE(query.queryItemValue(u"method"_s), u"flickr.video.getStreamInfo"_s);
    QCOMPARE(query.queryItemValue(u"photo_id"_s), u"52227300009"_s);
    QCOMPARE(query.queryItemValue(u"secret"_s, QUrl::FullyDecoded), u"0a1b&format=xml"_s);
    QCOMPARE(query.queryItemValue(u"api_key"_s), u"0123456789abcdef0123456789abcdef"_s);
    QCOMPARE(query.allQueryItemValues(u"format"_s), QStringList{u"json"_s});
    QCOMPARE(query.queryItemValue(u"nojsoncallback"_s), u"1"_s);
}

void TestVideoStreams::reply_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("types");

    const QByteArray two =
        R"({"streams":{"stream":[{"type":"720p","_content":"https:\/\/live.staticflickr.com\/video\/1\/a\/720p.mp4?s=x"},{"type":700,"_content":"https:\/\/live.staticflickr.com\/video\/1\/a\/700.mp4?s=y"}]},"stat":"ok"})";
    QTest::newRow("plain, a type as a number")
        << two << true << 0 << QStringList{u"720p"_s, u"700"_s};
    QTest::newRow("wrapped") << QByteArray("jsonFlickrApi(" + two + ")\n") << true << 0
                             << QStringList{u"720p"_s, u"700"_s};
    QTest::newRow("wrapped as a statement") << QByteArray("jsonFlickrApi(" + two + ");\n") << true
                                            << 0 << QStringList{u"720p"_s, u"700"_s};
    QTest::newRow("no streams") << QByteArray(R"({"streams":{"stream":[]},"stat":"ok"})") << true
                                << 0 << QStringList{};
    QTest::newRow("failure") << QByteArray(
                                    R"({"stat":"fail","code":1,"message":"Video not found"})")
                             << false << 1 << QStringList{};
    QTest::newRow("failure code as a string")
        << QByteArray(R"({"stat":"fail","code":"100","message":"Invalid API Key"})") << false << 100
        << QStringList{};
    QTest::newRow("not JSON") << QByteArray("<html>Bad Gateway</html>") << false << 0
                              << QStringList{};
}

void TestVideoStreams::reply()
{
    QFETCH(QByteArray, body);
    const VideoStreams streams = VideoStreams::parse(body);
    QTEST(streams.ok, "ok");
    QTEST(streams.code, "code");
    QStringList types;
    for (const VideoStreams::Stream &each : streams.streams)
        types.append(each.type);
    QTEST(types, "types");
}

void TestVideoStreams::bestStream_data()
{
    QTest::addColumn<QList<VideoStreams::Stream>>("offered");
    QTest::addColumn<QString>("best");

    const auto offer = [](const QStringList &types) {
        QList<VideoStreams::Stream> streams;
        for (const QString &type : types)
            streams.append({type, stream(type)});
        return streams;
    };
    QTest::newRow("orig first, whatever the order")
        << offer({u"iphone_wifi"_s, u"720p"_s, u"orig"_s, u"1080p"_s}) << stream(u"orig"_s);
    QTest::newRow("1080p over 720p") << offer({u"720p"_s, u"1080p"_s}) << stream(u"1080p"_s);
    QTest::newRow("288p over the numbered ones")
        << offer({u"700"_s, u"300"_s, u"288p"_s}) << stream(u"288p"_s);
    QTest::newRow("700 over 300 over 100")
        << offer({u"100"_s, u"300"_s, u"700"_s}) << stream(u"700"_s);
    QTest::newRow("appletv over iphone_wifi")
        << offer({u"iphone_wifi"_s, u"appletv"_s}) << stream(u"appletv"_s);
    QTest::newRow("a known type over an unknown one")
        << offer({u"8k"_s, u"iphone_wifi"_s}) << stream(u"iphone_wifi"_s);
    QTest::newRow("unknown ones: the first offered")
        << offer({u"mobile"_s, u"8k"_s}) << stream(u"mobile"_s);
    QTest::newRow("type in capitals") << offer({u"360p"_s, u"ORIG"_s}) << stream(u"ORIG"_s);
    QTest::newRow("none") << offer({}) << QString();

    // A stream named off the service, or without an address, is passed over, not kept
    // as the best and then refused.
    QList<VideoStreams::Stream> hostile = offer({u"360p"_s});
    hostile.prepend({u"orig"_s, u"https://evil.example/video/1/a/orig.mp4?s=x"_s});
    hostile.prepend({u"1080p"_s, QString()});
    QTest::newRow("better types elsewhere or empty") << hostile << stream(u"360p"_s);
    QTest::newRow("only elsewhere")
        << QList<VideoStreams::Stream>{{u"orig"_s,
                                        u"http://live.staticflickr.com/video/1/a/o.mp4"_s}}
        << QString();

    // Another video's streams, mixed up or planted, would land it in this video's file.
    QList<VideoStreams::Stream> mixed = offer({u"360p"_s});
    mixed.prepend(
        {u"orig"_s, u"https://live.staticflickr.com/video/52227300010/0a/orig.mp4?s=x"_s});
    mixed.prepend(
        {u"1080p"_s, u"https://live.staticflickr.com/video/522273000091/0a/1080p.mp4?s=x"_s});
    QTest::newRow("better types of other videos") << mixed << stream(u"360p"_s);
    QTest::newRow("only another video's")
        << QList<VideoStreams::Stream>{{u"orig"_s,
                                        u"https://live.staticflickr.com/video/1/a/o.mp4?s=x"_s}}
        << QString();
    QTest::newRow("the id only in the query")
        << QList<VideoStreams::Stream>{{u"orig"_s, u"https://live.staticflickr.com/video/1/a/"
                                                   u"o.mp4?p=/video/52227300009/"_s}}
        << QString();
}

void TestVideoStreams::bestStream()
{
    QFETCH(QList<VideoStreams::Stream>, offered);
    QFETCH(QString, best);
    VideoStreams streams;
    streams.ok = true;
    streams.streams = offered;
    const std::optional<VideoStreams::Stream> kept = streams.best(VideoId);
    QCOMPARE(kept.has_value(), !best.isEmpty());
    if (kept)
        QCOMPARE(kept->address, best);
}

void TestVideoStreams::streamAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("video");
    QTest::addColumn<bool>("image");

    QTest::newRow("stream with its signed query") << stream(u"1080p"_s) << true << false;
    QTest::newRow("stream without a query") << at(u"orig.mov"_s) << true << true;
    QTest::newRow("other image host")
        << u"https://farm66.staticflickr.com/video/1/a/700.mp4?s=1"_s << true << false;
    QTest::newRow("port 443") << u"https://live.staticflickr.com:443/video/1/a/1.mp4?s=1"_s << true
                              << false;
    QTest::newRow("image with a query: neither")
        << u"https://live.staticflickr.com/65535/1_a_b.jpg?s=1"_s << false << false;
    QTest::newRow("image without a query")
        << u"https://live.staticflickr.com/65535/1_a_b.jpg"_s << false << true;
    QTest::newRow("over http") << u"http://live.staticflickr.com/video/1/a/1.mp4?s=1"_s << false
                               << false;
    QTest::newRow("the site, not an image host")
        << u"https://www.flickr.com/video/1/a/1.mp4?s=1"_s << false << false;
    QTest::newRow("look-alike host")
        << u"https://live.staticflickr.com.evil.example/video/1.mp4?s=1"_s << false << false;
    QTest::newRow("user part") << u"https://live.staticflickr.com@evil.example/video/1.mp4"_s
                               << false << false;
    QTest::newRow("other port") << u"https://live.staticflickr.com:8443/video/1.mp4?s=1"_s << false
                                << false;
    QTest::newRow("fragment") << u"https://live.staticflickr.com/video/1/a/1.mp4?s=1#x"_s << false
                              << false;
    QTest::newRow("dot segments lead out of /video/")
        << u"https://live.staticflickr.com/video/../65535/1_a_b.jpg?s=1"_s << false << false;
    QTest::newRow("encoded dot segments")
        << u"https://live.staticflickr.com/video/%2E%2e/65535/1_a_b.jpg?s=1"_s << false << false;
    QTest::newRow("single dot segment")
        << u"https://live.staticflickr.com/video/./1.mp4?s=1"_s << false << false;
    QTest::newRow("dots inside a name are fine")
        << u"https://live.staticflickr.com/video/1/a/..mp4?s=1"_s << true << false;
    QTest::newRow("/video/ only in the query")
        << u"https://live.staticflickr.com/65535/1.mp4?p=/video/"_s << false << false;
    QTest::newRow("/videos/") << u"https://live.staticflickr.com/videos/1.mp4?s=1"_s << false
                              << false;
    QTest::newRow("line break in the query")
        << u"https://live.staticflickr.com/video/1.mp4?s=1\nHost: x"_s << false << false;
    QTest::newRow("space") << u"https://live.staticflickr.com/video/1 2.mp4?s=1"_s << false
                           << false;
}

void TestVideoStreams::streamAddress()
{
    QFETCH(QString, address);
    QTEST(ServiceAddress::isVideoStreamHttps(address), "video");
    QTEST(ServiceAddress::isImageHttps(address), "image");
}

void TestVideoStreams::fileName_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");

    QTest::newRow("mp4") << u"52227300009"_s << stream(u"1080p"_s) << u"52227300009.mp4"_s;
    QTest::newRow("mov, in capitals") << u"7"_s << at(u"orig.MOV?s=1"_s) << u"7.mov"_s;
    QTest::newRow("3gp") << u"7"_s << at(u"100.3gp?s=1"_s) << u"7.3gp"_s;
    QTest::newRow("no extension") << u"7"_s << at(u"orig?s=1.mov"_s) << u"7.mp4"_s;
    QTest::newRow("extension only in the query") << u"7"_s << at(u"orig?f=a.mov"_s) << u"7.mp4"_s;
    QTest::newRow("long extension") << u"7"_s << at(u"orig.quicktime"_s) << u"7.mp4"_s;
    QTest::newRow("encoded slash in the extension") << u"7"_s << at(u"orig.a%2Fb"_s) << u"7.mp4"_s;
    QTest::newRow("trailing slash") << u"7"_s << at(u"orig.mov/"_s) << u"7.mp4"_s;
    QTest::newRow("id with a path in it") << u"../7"_s << stream(u"orig"_s) << QString();
    QTest::newRow("empty id") << QString() << stream(u"orig"_s) << QString();
}

void TestVideoStreams::fileName()
{
    QFETCH(QString, id);
    QFETCH(QString, address);
    QTEST(videoFileName(id, address), "name");
}

QTEST_GUILESS_MAIN(TestVideoStreams)
#include "tst_videostreams.moc"
