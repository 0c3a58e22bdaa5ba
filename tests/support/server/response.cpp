// SPDX-License-Identifier: MIT
#include "server/response.h"

namespace {

// Listed codes get their standard phrase and any other gets the word Status, so head() always
// writes a three-part status line.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

Response Response::html(int status, const QByteArray &body)
{
    Response response;
    response.status = status;
    response.contentType = "text/html; charset=utf-8";
    response.body = body;
    return response;
}

// Status stays 200 and the body is only the part that gets sent; announcedLength, when not -1,
// replaces its size in Content-Length.
Response Response::broken(Delivery delivery, const QByteArray &sentPart, qsizetype announcedLength)
{
    Response response;
    response.contentType = "image/jpeg";
    response.body = sentPart;
    response.delivery = delivery;
    response.announcedLength = announcedLength;
    return response;
}

Response Response::redirect(int status, const QByteArray &location)
{
    // Built on html() so a redirect carries a small link body and a Content-Length, then Location
    // is added.
    Response response = html(
        status, "<html><head><title>Moved</title></head><body>The document has moved <a href=\"" +
                    location + "\">here</a>.</body></html>\n");
    response.headers.emplace_back("Location", location);
    return response;
}

QByteArray Response::head(bool keepAlive) const
{
    // Only these three deliveries announce a length; CutShort and Stall then send fewer bytes than
    // announced when announcedLength exceeds the body.
    const bool announcesLength = delivery == Delivery::Whole || delivery == Delivery::CutShort ||
                                 delivery == Delivery::Stall;
    // -1 means the body's size: a 100-byte body with announcedLength 201 writes Content-Length:
    // 201.
    const qsizetype length = announcedLength >= 0 ? announcedLength : body.size();
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    head += "Server: Apache/2.0.52 (Yahoo!)\r\n";
    if (!contentType.isEmpty())
        head += "Content-Type: " + contentType + "\r\n";
    for (const auto &[name, value] : headers)
        head += name + ": " + value + "\r\n";
    if (announcesLength)
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    // Only NoLength uses chunked encoding; the other unannounced deliveries send neither header,
    // so their body runs until the connection closes.
    if (delivery == Delivery::NoLength)
        head += "Transfer-Encoding: chunked\r\n";
    // keep-alive requires both the client's wish and a Whole delivery; every broken delivery
    // closes.
    head += keepAlive && keepsConnection() ? "Connection: keep-alive\r\n\r\n"
                                           : "Connection: close\r\n\r\n";
    return head;
}
