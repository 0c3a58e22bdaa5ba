// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the tag lines of one of today's album pages say (CommandLines::albumPageTags),
// read once into what a listing needs.
struct AlbumScrape
{
    struct Card
    {
        // The card's image as the page gives it, "//live.staticflickr.com/...".
        QString imageSource;
        // "/photos/<owner>/<photo id>/in/album-<album id>"; empty for the cards of 2020
        // to 2024, which link nowhere.
        QString photoLink;
    };

    // The album the page names in its head: its canonical link, absolute or
    // site-relative, else its og:url; empty when neither names an album.
    QString albumId;
    QString siteKey;
    // The owner's NSID ("12345678@N02"), empty when the page does not name it.
    QString ownerNsid;
    // The album's own count of its photos; -1 when the page does not say.
    qsizetype photoCount = -1;
    QList<Card> cards;
    // Site-relative links to further pages of the album, each once, as given; the first
    // ListingLimits::PageLinks of them.
    QStringList pageLinks;

    // Reads the tag lines, each ended by a carriage return.
    static AlbumScrape parse(const QString &output);

    // The album id of an album's address, absolute or site-relative ("/photos/<owner>/
    // albums/<id>", "sets" too, a page or photo after it, a query); empty for any other.
    static QString albumIdOf(const QString &address);

    // The page number a paginator link names ("/.../page3" or "/.../page3/"), or 0.
    static int pageNumberOf(const QString &pageLink);
};
