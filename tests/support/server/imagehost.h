// SPDX-License-Identifier: MIT
#pragma once

#include "server/request.h"
#include "server/response.h"

#include <QByteArray>
#include <QSet>

// An image server of the service: farm1..farm9.static.flickr.com for the sets of 2008,
// or live.staticflickr.com for today's albums. Both know the same markers, listed in
// client/fakesite.h; they differ only in the headers of a whole image. The first
// request of each address, which some markers depend on, is remembered for the
// server's life.
class ImageHost final
{
public:
    enum class Era { Classic, Today };

    explicit ImageHost(Era era) : m_era(era) {}

    // farm1..farm9.static.flickr.com
    static bool isFarmHost(const QByteArray &host);
    Response image(const Request &request);

    // The marker of a file name's stem ("ID_SECRET-large404_b") that applies to the
    // variant it names; empty when there is none.
    static QByteArray markerFor(const QByteArray &stem);
    // Headers and a few bytes, then silence on an open connection.
    static Response stall();

private:
    Response whole(const QByteArray &bytes) const;
    // True the first time an address is asked for.
    bool isFirstRequest(const QByteArray &absoluteUrl);

    Era m_era;
    QSet<QByteArray> m_asked;
};
