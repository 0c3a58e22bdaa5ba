// SPDX-License-Identifier: MIT
#pragma once

#include "metadata/albumfacts.h"
#include "todays/albumitem.h"
#include "todays/apireply.h"

#include <functional>
#include <optional>
#include <QList>
#include <QString>

class RunView;

// An album's items as the service's API lists them, page by page: the pages the album's
// count says it fills asked for side by side, the rest one at a time.
class ApiListing final
{
public:
    struct Album
    {
        QString id;
        // The owner's NSID; empty when the page did not name one.
        QString ownerNsid;
        // The album's own count of its items; -1 when the page did not say.
        qsizetype count = -1;
    };

    // key is the one to call with: the user's own, else the album page's. freshKey
    // fetches the page's key anew, asked once when the service refuses a page's key
    // (it lives an hour); with the user's own key it is never asked. With largest, each
    // item's sizes above 1024 pixels are asked for too.
    ApiListing(RunView &view, QString scratchFolder, Album album, QString key, bool usersKey,
               std::function<QString()> freshKey, bool largest);

    // Empty when the API cannot be used: no key, a refusal, or a first reply that names
    // another page. A long listing stops early when the user cancels.
    std::optional<QList<AlbumItem>> list();

    // After list(): the key the listing was made with, and what its first reply said of
    // the album (its total of photos and videos, -1 when it gave none).
    QString key() const { return m_key; }
    qsizetype total() const { return m_total; }
    QString title() const { return m_title; }
    QString ownerName() const { return m_ownerName; }
    // The album's title, description and owner's name, by one flickr.photosets.getInfo
    // with the key the listing ended with; empty texts when the call fails, which fails
    // nothing else.
    AlbumFacts albumFacts() const;

private:
    QString pageAddress(int page) const;
    // The reply for the page, one asked ahead or asked now; empty when the API refused.
    std::optional<ApiReply> replyFor(int page);
    ApiReply fetchReply(int page);
    // False when the user cancelled before the wait was over.
    bool waitUnlessCancelled(int seconds);

    RunView &m_view;
    QString m_scratchFolder;
    Album m_album;
    QString m_key;
    bool m_freshKeyTried;
    std::function<QString()> m_freshKey;
    bool m_largest;
    qsizetype m_total = -1;
    QString m_title;
    QString m_ownerName;
    // Pages asked for ahead, in order, not yet taken.
    QList<ApiReply> m_ahead;
};
