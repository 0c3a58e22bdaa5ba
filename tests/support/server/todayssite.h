// SPDX-License-Identifier: MIT
#pragma once

#include "server/request.h"
#include "server/response.h"

#include <QSet>
#include <QString>

// The photo service's web pages today, over https: album pages, Guest Pass links
// and flic.kr short links. The only state is which "key expires once" albums have
// had their expired key refused by the API already.
class TodaysSite final
{
public:
    // https://www.flickr.com/...
    Response webPage(const Request &request);
    // https://flic.kr/...
    static Response shortLink(const Request &request);
    // True for a path naming a today's album, in any form the site accepts.
    static bool isAlbumPath(const QByteArray &path);
    // Notes an API request: once the expired key has been refused for an album, its
    // pages hand out the good key.
    void noteApiRequest(const Request &request);

private:
    Response albumPage(const Request &request, const QString &albumId, int page);
    QString siteKeyFor(const QString &albumId);

    QSet<QString> m_renewedAlbums;
};
