// SPDX-License-Identifier: MIT
#pragma once

#include "metadata/itemfacts.h"

#include <QHash>
#include <QList>
#include <QSet>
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
    // What the owner said about it, as far as the listing tells: all of it from the API,
    // the title and licence from a page's data.
    ItemFacts facts;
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
