// SPDX-License-Identifier: MIT
#include "server/imagehost.h"

#include "catalogue/imagebytes.h"

#include <QList>
#include <QRegularExpression>

namespace ImageHost {

namespace {

constexpr qsizetype BrokenAnnouncedLength = 4096;
constexpr qsizetype CutShortSentBytes = 1000;
constexpr qsizetype StallSentBytes = 10;

Response jpeg(const QByteArray &body)
{
    Response response;
    response.contentType = "image/jpeg";
    response.headers.emplace_back("Last-Modified", "Sat, 12 Jan 2008 10:00:00 GMT");
    response.body = body;
    return response;
}

} // namespace

bool servesHost(const QByteArray &host)
{
    static const QRegularExpression farmHost(
        QStringLiteral("^farm[0-9]+\\.static\\.flickr\\.com$"));
    return farmHost.match(QString::fromLatin1(host)).hasMatch();
}

Response image(const Request &request)
{
    if (!request.path.endsWith(".jpg"))
        return Response::html(404, errorPage("404 Not Found"));

    const QByteArray fileName = request.path.mid(request.path.lastIndexOf('/') + 1);
    const QByteArray bytes =
        FakeImages::bytesFor(QString::fromUtf8("http://" + request.host + request.path));
    const QByteArray marker = markerFor(fileName.chopped(4));

    if (marker == "404")
        return Response::html(404, errorPage("404 Not Found"));
    if (marker == "500")
        return Response::html(500, errorPage("500 Internal Server Error"));
    if (marker == "short")
        return Response::broken(Response::Delivery::CutShort, bytes.left(CutShortSentBytes),
                                BrokenAnnouncedLength);
    if (marker == "4")
        return jpeg(bytes.left(4));
    if (marker == "5")
        return jpeg(bytes.left(5));
    if (marker == "stall")
        return stall();
    if (marker == "nolength")
        return Response::broken(Response::Delivery::NoLength, bytes.left(bytes.size() / 2), -1);
    return jpeg(bytes);
}

Response stall()
{
    return Response::broken(Response::Delivery::Stall, QByteArray(StallSentBytes, '\xFF'),
                            BrokenAnnouncedLength);
}

QByteArray errorPage(const QByteArray &title)
{
    return "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n<html><head><title>" + title +
           "</title></head><body>\n<h1>" + title +
           "</h1>\n<p>The requested image could not be delivered by this server.</p>\n"
           "<hr><address>Apache/2.0.52 Server at static.flickr.com Port "
           "80</address>\n</body></html>\n";
}

// The marker sits in the secret part, after the first "_" of the stem.
QByteArray markerFor(const QByteArray &stem)
{
    const qsizetype underscore = stem.indexOf('_');
    if (underscore < 0)
        return {};
    const bool large = stem.endsWith("_b");
    const QByteArray prefix = large ? "large" : "medium";
    for (QByteArray token : stem.mid(underscore + 1).split('-')) {
        const qsizetype variantStart = token.indexOf('_');
        if (variantStart >= 0)
            token.truncate(variantStart);
        if (token.startsWith(prefix))
            return token.mid(prefix.size());
    }
    return {};
}

} // namespace ImageHost
