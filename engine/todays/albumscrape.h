// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the scrape of one of today's album pages printed (CommandLines::albumPageScrape),
// read once into what a listing needs.
struct AlbumScrape
{
    struct Card
    {
        // The card's image as the page gives it, "//live.staticflickr.com/...".
        QString imageSource;
        // "/photos/<owner>/<photo id>/in/album-<album id>"
        QString photoLink;
    };

    int status = 0;
    // Where a redirect leads; empty when there is none.
    QString redirect;
    // From the canonical link.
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

    // Reads the scrape's output, its lines ended by carriage returns.
    static AlbumScrape parse(const QString &output);

    // The page number a paginator link names ("/.../page3" or "/.../page3/"), or 0.
    static int pageNumberOf(const QString &pageLink);
};
