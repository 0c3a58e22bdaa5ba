// SPDX-License-Identifier: MIT
#pragma once

#include "server/request.h"
#include "server/response.h"

#include <QByteArray>
#include <QSet>

// Today's image server, live.staticflickr.com, over https. Any ".jpg" path is an
// image; markers in the secret part of the file name break it on purpose, as on the
// 2008 image hosts ("largeX" for the "_b" file, "mediumX" for every other suffix).
// Besides their X (404, 500, short, 4, 5, stall) it knows 403, signin, 429, 429bare,
// 429always, 503, gzip, nolength, endless and trickle. The "first request of an
// address" some of them depend on is remembered for the server's life.
class LiveImageHost final
{
public:
    Response image(const Request &request);

private:
    // True the first time an address is asked for.
    bool isFirstRequest(const QByteArray &absoluteUrl);

    QSet<QByteArray> m_asked;
};
