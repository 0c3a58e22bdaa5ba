// SPDX-License-Identifier: MIT
#include "server/imagehost.h"

#include "catalogue/imagebytes.h"
#include "server/todaysmedia.h"

#include <array>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace {

// The Content-Length announced by the "short" and "stall" answers, more than either sends, so the
// client sees the body end early or stop.
constexpr qsizetype BrokenAnnouncedLength = 4096;
// A "short" answer sends at most the first 1000 bytes of the image; a smaller image goes out whole
// under the larger announced length.
constexpr qsizetype CutShortSentBytes = 1000;
constexpr qsizetype StallSentBytes = 10;
constexpr int RetryDateSeconds = 30;

// HTML where an image was expected: served with 403, and with 200 under the "signin" marker, so
// the status alone does not reveal the failure.
const QByteArray SignInPage =
    "<!DOCTYPE html>\n<html lang=\"en-us\"><head><meta charset=\"utf-8\"><title>Flickr "
    "Login</title></head>\n"
    "<body class=\"signin\">\n<main><h1>You need to be signed in to see this</h1>\n"
    "<p><a href=\"https://identity.flickr.com/login\">Sign in</a> or "
    "<a href=\"https://identity.flickr.com/sign-up\">create an "
    "account</a>.</p></main>\n</body></html>\n";

// An Apache-style error page with the title used as both head title and heading, e.g. "404 Not
// Found".
QByteArray errorPage(const QByteArray &title)
{
    return "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n<html><head><title>" + title +
           "</title></head><body>\n<h1>" + title +
           "</h1>\n<p>The requested image could not be delivered by this server.</p>\n"
           "<hr><address>Apache/2.0.52 Server at static.flickr.com Port "
           "80</address>\n</body></html>\n";
}

quint32 crc32(const QByteArray &data)
{
    // Built once, on first use, as the byte-at-a-time lookup table of the CRC-32 that a gzip
    // member's trailer carries.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> entries{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1) ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    quint32 crc = 0xFFFFFFFFU;
    for (const char byte : data)
        crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFU;
}

// Writes the low bytes first and drops any above the count: value 0x1234 with 2 bytes appends
// 0x34, then 0x12.
void appendLittleEndian(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A valid gzip member holding the text in one stored (uncompressed) block: what a
// misconfigured cache sends when it compresses an error page.
QByteArray gzipped(const QByteArray &text)
{
    QByteArray out("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\xFF", 10);
    out += '\x01';
    // The stored block's length and its ones' complement take two bytes each, so the text must
    // stay under 65536 bytes; for a 50-byte text they are 0x0032 and 0xFFCD.
    appendLittleEndian(out, static_cast<quint32>(text.size()), 2);
    appendLittleEndian(out, static_cast<quint32>(~text.size()) & 0xFFFF, 2);
    out += text;
    // The trailer: the CRC-32 of the uncompressed text, then its length modulo 2^32, both
    // little-endian.
    appendLittleEndian(out, crc32(text), 4);
    appendLittleEndian(out, static_cast<quint32>(text.size()), 4);
    return out;
}

Response withRetryAfter(Response response)
{
    response.headers.emplace_back("Retry-After", "1");
    return response;
}

Response tooManyRequests()
{
    return Response::html(429, errorPage("429 Too Many Requests"));
}

// The Retry-After a "429in<form>" marker names: a date RetryDateSeconds ahead in one of
// HTTP's three forms, or a value that is none.
QByteArray retryAfterIn(const QByteArray &form)
{
    // The date is taken in UTC and written with the C locale, so day and month names are English
    // whatever the system's locale.
    const QDateTime when = QDateTime::currentDateTimeUtc().addSecs(RetryDateSeconds);
    const QLocale c = QLocale::c();
    if (form == "imf")
        return c.toString(when, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'")).toLatin1();
    if (form == "rfc850")
        return c.toString(when, QStringLiteral("dddd, dd-MMM-yy HH:mm:ss 'GMT'")).toLatin1();
    if (form == "asctime") {
        // The asctime form pads a one-digit day with a space, so day 5 becomes " 5" and the value
        // keeps its width.
        const QByteArray day = QByteArray::number(when.date().day()).rightJustified(2, ' ');
        return c.toString(when, QStringLiteral("ddd MMM ")).toLatin1() + day +
               c.toString(when, QStringLiteral(" HH:mm:ss yyyy")).toLatin1();
    }
    // The last four forms are not valid Retry-After values: a negative delay, a fraction, a number
    // larger than a 32-bit integer holds, and, for any other form, a word.
    if (form == "negative")
        return "-5";
    if (form == "fraction")
        return "1.5";
    if (form == "huge")
        return "99999999999";
    return "soon";
}

} // namespace

// Anchored and case-sensitive: farm1 and farm12 match, while a host without digits after "farm" or
// in upper case does not.
bool ImageHost::isFarmHost(const QByteArray &host)
{
    static const QRegularExpression farmHost(
        QStringLiteral("^farm[0-9]+\\.static\\.flickr\\.com$"));
    return farmHost.match(QString::fromLatin1(host)).hasMatch();
}

// Only the headers differ by era: a fixed Last-Modified for Classic, long-lived caching headers
// for Today; the type is always image/jpeg here.
Response ImageHost::whole(const QByteArray &bytes) const
{
    Response response;
    response.contentType = "image/jpeg";
    if (m_era == Era::Classic) {
        response.headers.emplace_back("Last-Modified", "Sat, 12 Jan 2008 10:00:00 GMT");
    } else {
        response.headers.emplace_back("Cache-Control", "max-age=315360000,immutable");
        response.headers.emplace_back("X-Cache", "Hit from cloudfront");
    }
    response.body = bytes;
    return response;
}

Response ImageHost::image(const Request &request)
{
    if (m_era == Era::Today && request.path.startsWith("/video/"))
        return TodaysMedia::stream(request);
    // Today's originals keep their own format; the hosts of 2008 serve only JPEGs.
    static const QRegularExpression imagePath(QStringLiteral("\\.(jpg|png|gif|webp)$"));
    const QByteArray format =
        imagePath.match(QString::fromLatin1(request.path)).captured(1).toLatin1();
    // A path without one of the four extensions, or any non-jpg under Classic, is a plain 404 and
    // no marker is read.
    if (format.isEmpty() || (m_era == Era::Classic && format != "jpg"))
        return Response::html(404, errorPage("404 Not Found"));

    const QByteArray address = request.scheme + "://" + request.host + request.path;
    // The bytes are derived from the absolute address, which is also the key for the first-request
    // markers below.
    const QByteArray bytes = FakeImages::bytesFor(QString::fromUtf8(address));
    const QByteArray fileName = request.path.mid(request.path.lastIndexOf('/') + 1);
    // Strips the extension and its dot: "/1/123_abc-large404_b.jpg" gives the stem
    // "123_abc-large404_b" and the marker "404".
    const QByteArray marker = markerFor(fileName.chopped(format.size() + 1));
    using Delivery = Response::Delivery;

    if (marker == "404")
        return Response::html(404, errorPage("404 Not Found"));
    if (marker == "500")
        return Response::html(500, errorPage("500 Internal Server Error"));
    if (marker == "403")
        return Response::html(403, SignInPage);
    if (marker == "signin")
        return Response::html(200, SignInPage);
    if (marker == "short")
        return Response::broken(Delivery::CutShort, bytes.left(CutShortSentBytes),
                                BrokenAnnouncedLength);
    // Markers 4 and 5 give a well-formed answer whose body is only the first 4 or 5 bytes of the
    // image.
    if (marker == "4" || marker == "5")
        return whole(bytes.left(marker.toInt()));
    if (marker == "stall")
        return stall();
    if (marker == "nolength")
        return Response::broken(Delivery::NoLength, bytes.left(bytes.size() / 2), -1);
    if (marker == "cut")
        return Response::broken(Delivery::CloseDelimited, bytes.left(bytes.size() / 2), -1);
    if (marker == "endless")
        return Response::broken(Delivery::Endless, bytes, -1);
    if (marker == "trickle")
        return Response::broken(Delivery::Trickle, bytes, -1);
    if (marker == "slow")
        return Response::broken(Delivery::Slow, bytes, -1);
    if (marker == "gzip") {
        Response response = whole(gzipped("<html><body><h1>Not an image</h1></body></html>\n"));
        response.headers.emplace_back("Content-Encoding", "gzip");
        return response;
    }
    // The rest of the marker picks the date form, e.g. "429inrfc850" gives "rfc850"; "429always"
    // does not start with "429in", so it is not caught here.
    if (marker.startsWith("429in")) {
        Response response = tooManyRequests();
        response.headers.emplace_back("Retry-After", retryAfterIn(marker.mid(5)));
        return response;
    }
    if (marker == "429always")
        return withRetryAfter(tooManyRequests());
    // isFirstRequest runs only once the marker matches, so only these three markers record
    // addresses; from the second request on, each falls through to the whole image.
    if (marker == "429" && isFirstRequest(address))
        return withRetryAfter(tooManyRequests());
    if (marker == "429bare" && isFirstRequest(address))
        return tooManyRequests();
    if (marker == "503" && isFirstRequest(address))
        return withRetryAfter(Response::html(503, errorPage("503 Service Unavailable")));
    // No marker, or one this host does not know, gives the whole image, typed after a png, gif or
    // webp extension.
    Response response = whole(bytes);
    if (format != "jpg")
        response.contentType = "image/" + format;
    return response;
}

// Ten 0xFF bytes under an announced length of 4096.
Response ImageHost::stall()
{
    return Response::broken(Response::Delivery::Stall, QByteArray(StallSentBytes, '\xFF'),
                            BrokenAnnouncedLength);
}

// The marker sits in the secret part, after the first "_" of the stem.
QByteArray ImageHost::markerFor(const QByteArray &stem)
{
    const qsizetype underscore = stem.indexOf('_');
    if (underscore < 0)
        return {};
    // Only a stem ending in "_b" reads large markers; every other stem reads medium ones, so
    // "ID_SECRET-large404" has no marker.
    const bool large = stem.endsWith("_b");
    const QByteArray prefix = large ? "large" : "medium";
    // Each dash-separated token is cut at its own underscore before the prefix check:
    // "SECRET-medium500-large404_b" yields "SECRET", "medium500" and "large404", so a large file
    // gets "404".
    for (QByteArray token : stem.mid(underscore + 1).split('-')) {
        const qsizetype variantStart = token.indexOf('_');
        if (variantStart >= 0)
            token.truncate(variantStart);
        if (token.startsWith(prefix))
            return token.mid(prefix.size());
    }
    return {};
}

bool ImageHost::isFirstRequest(const QByteArray &absoluteUrl)
{
    if (m_asked.contains(absoluteUrl))
        return false;
    m_asked.insert(absoluteUrl);
    return true;
}
