// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <QByteArray>
#include <QList>
#include <utility>

// One request as the fake site sees it. Clients reach the site as a proxy and send
// absolute addresses; an origin-form target (direct, or inside an https tunnel) takes
// its host from the Host header. A CONNECT names "host:port" only.
struct Request
{
    QByteArray method;
    // The address as requested, raw bytes: what the request log records and what
    // fixture pages are keyed on. "host:port" for a CONNECT.
    QByteArray absoluteUrl;
    // "http" or "https".
    QByteArray scheme;
    // Lower case, without a port.
    QByteArray host;
    int port = 0;
    QByteArray path;
    QByteArray query;
    QList<std::pair<QByteArray, QByteArray>> headers;
    bool keepAlive = true;

    // The first header of this name (case-insensitive), empty when there is none.
    QByteArray header(const QByteArray &name) const;
    QByteArray cookie(const QByteArray &name) const;
    bool isConnect() const { return method == "CONNECT"; }

    // Nothing when the head is not a request this site can route. `scheme` is the one
    // an origin-form target is read with.
    static std::optional<Request> fromHead(const QByteArray &head,
                                           const QByteArray &scheme = "http");
};
