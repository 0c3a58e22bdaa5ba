// SPDX-License-Identifier: MIT
#include "server/liveimagehost.h"

#include "catalogue/imagebytes.h"
#include "server/imagehost.h"

#include <array>

namespace {

constexpr qsizetype BrokenAnnouncedLength = 4096;
constexpr qsizetype CutShortSentBytes = 1000;

const QByteArray SignInPage =
    "<!DOCTYPE html>\n<html lang=\"en-us\"><head><meta charset=\"utf-8\"><title>Flickr "
    "Login</title></head>\n"
    "<body class=\"signin\">\n<main><h1>You need to be signed in to see this</h1>\n"
    "<p><a href=\"https://identity.flickr.com/login\">Sign in</a> or "
    "<a href=\"https://identity.flickr.com/sign-up\">create an "
    "account</a>.</p></main>\n</body></html>\n";

quint32 crc32(const QByteArray &data)
{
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
    appendLittleEndian(out, static_cast<quint32>(text.size()), 2);
    appendLittleEndian(out, static_cast<quint32>(~text.size()) & 0xFFFF, 2);
    out += text;
    appendLittleEndian(out, crc32(text), 4);
    appendLittleEndian(out, static_cast<quint32>(text.size()), 4);
    return out;
}

// Every whole answer here carries the long-lived caching headers and the image/jpeg type, whatever
// the marker.
Response jpeg(const QByteArray &body)
{
    Response response;
    response.contentType = "image/jpeg";
    response.headers.emplace_back("Cache-Control", "max-age=315360000,immutable");
    response.headers.emplace_back("X-Cache", "Hit from cloudfront");
    response.body = body;
    return response;
}

Response withRetryAfter(Response response)
{
    response.headers.emplace_back("Retry-After", "1");
    return response;
}

Response tooManyRequests()
{
    return Response::html(429, ImageHost::errorPage("429 Too Many Requests"));
}

Response unavailable()
{
    return Response::html(503, ImageHost::errorPage("503 Service Unavailable"));
}

// A gzip-encoded HTML page labelled as a JPEG: a client that decodes it gets markup, not image
// bytes.
Response gzipBody()
{
    Response response = jpeg(gzipped("<html><body><h1>Not an image</h1></body></html>\n"));
    response.headers.emplace_back("Content-Encoding", "gzip");
    return response;
}

// A broken delivery with no announced length; NoLength, Endless and Trickle are the ones used.
Response streamed(Response::Delivery delivery, const QByteArray &bytes)
{
    Response response = Response::broken(delivery, bytes, -1);
    return response;
}

} // namespace

Response LiveImageHost::image(const Request &request)
{
    // Only ".jpg" paths, compared case-sensitively, are images; anything else is a 404 and no
    // marker is read.
    if (!request.path.endsWith(".jpg"))
        return Response::html(404, ImageHost::errorPage("404 Not Found"));

    const QByteArray fileName = request.path.mid(request.path.lastIndexOf('/') + 1);
    // The bytes are derived from the https form of the address even when asked over http, while
    // the first-request record below keys on the scheme actually used.
    const QByteArray bytes =
        FakeImages::bytesFor(QString::fromUtf8("https://" + request.host + request.path));
    // Drops ".jpg" to get the stem, e.g. "123_abc-medium500.jpg" gives marker "500" since the stem
    // has no "_b" suffix.
    const QByteArray marker = ImageHost::markerFor(fileName.chopped(4));
    const QByteArray address = request.scheme + "://" + request.host + request.path;

    if (marker == "404")
        return Response::html(404, ImageHost::errorPage("404 Not Found"));
    if (marker == "500")
        return Response::html(500, ImageHost::errorPage("500 Internal Server Error"));
    if (marker == "403")
        return Response::html(403, SignInPage);
    if (marker == "signin")
        return Response::html(200, SignInPage);
    // Announces 4096 bytes but sends at most the first 1000.
    if (marker == "short")
        return Response::broken(Response::Delivery::CutShort, bytes.left(CutShortSentBytes),
                                BrokenAnnouncedLength);
    // A well-formed answer whose body is only the first 4 or 5 image bytes.
    if (marker == "4")
        return jpeg(bytes.left(4));
    if (marker == "5")
        return jpeg(bytes.left(5));
    if (marker == "stall")
        return ImageHost::stall();
    if (marker == "429always")
        return withRetryAfter(tooManyRequests());
    // The first-request check runs only once the marker matches, so addresses without these
    // markers are never recorded; later requests of a marked address fall through to the whole
    // image at the end.
    if (marker == "429" && isFirstRequest(address))
        return withRetryAfter(tooManyRequests());
    if (marker == "429bare" && isFirstRequest(address))
        return tooManyRequests();
    if (marker == "503" && isFirstRequest(address))
        return withRetryAfter(unavailable());
    if (marker == "gzip")
        return gzipBody();
    // Half the image in one chunk before the connection closes.
    if (marker == "nolength")
        return streamed(Response::Delivery::NoLength, bytes.left(bytes.size() / 2));
    if (marker == "endless")
        return streamed(Response::Delivery::Endless, bytes);
    if (marker == "trickle")
        return streamed(Response::Delivery::Trickle, bytes);
    // Unknown markers, and none at all, get the whole image.
    return jpeg(bytes);
}

bool LiveImageHost::isFirstRequest(const QByteArray &absoluteUrl)
{
    if (m_asked.contains(absoluteUrl))
        return false;
    m_asked.insert(absoluteUrl);
    return true;
}
