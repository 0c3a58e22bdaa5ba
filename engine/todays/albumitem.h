// SPDX-License-Identifier: MIT
#pragma once

#include "metadata/itemfacts.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSize>
#include <QString>

// One item of one of today's albums as a listing names it, whether from the API's reply,
// the page's data or the page's cards: the addresses of the sizes it is offered in, each
// with a scheme.
struct AlbumItem
{
    // The 1024-pixel image ("_b"): the listing's "l" size, else one derived from a
    // smaller size or from the item's id, secret and server.
    QString large;
    // The first of its "c", "z" and "m" sizes; may be empty.
    QString medium;
    // Its "o" size, named only where the owner allows downloads; may be empty.
    QString original;
    // Its sizes above 1024 pixels by size key (LargerSizeKeys); those not offered absent.
    QHash<QString, QString> larger;
    // Which of "c", "z" and "m" medium is.
    QString mediumKey = {};
    // Pixels of the sizes the listing gives them for, by size key ("l", "o", "k", ...).
    QHash<QString, QSize> dimensions = {};

    // What names it; each empty where the listing did not say.
    QString id = {};
    QString secret = {};
    QString title = {};
    // The owner as the item's page names them: the path alias, else the NSID.
    QString owner = {};
    // A video: its sizes are still frames, and the video itself comes from a stream call.
    bool isVideo = false;
    ItemFacts facts = {};

    // https://www.flickr.com/photos/<owner>/<id>/; empty without both.
    QString page() const;

    // An image's address as a listing gives it, over https: today's pages give it without
    // a scheme, replies of the 2010s over plain http on the same image hosts, which
    // answer https too. Any other as given.
    static QString imageAddressOf(const QString &given);
};

// The items of an album as its listing gathers them from its pages or replies: each
// once, however often a page repeats it, and never more than ListingLimits::Photos.
class AlbumItems final
{
public:
    // False when the item is not taken (seen before, or the list is full).
    bool add(const AlbumItem &item);
    bool isFull() const;
    qsizetype size() const { return m_items.size(); }
    QList<AlbumItem> take() { return std::move(m_items); }

private:
    QList<AlbumItem> m_items;
    QSet<QString> m_seen;
};
