#pragma once

#include <QByteArray>

#include <optional>

// One request as the fake site sees it. Clients reach the site as a proxy and send
// absolute addresses; an origin-form target takes its host from the Host header.
struct Request
{
    QByteArray method;
    // The address as requested, raw bytes: what the request log records and what
    // fixture pages are keyed on.
    QByteArray absoluteUrl;
    // Lower case, without a port.
    QByteArray host;
    QByteArray path;
    QByteArray query;

    // Nothing when the head is not a request this site can route.
    static std::optional<Request> fromHead(const QByteArray &head);
};
