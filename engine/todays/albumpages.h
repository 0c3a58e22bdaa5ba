// SPDX-License-Identifier: MIT
#pragma once

#include "text/failure.h"
#include "todays/albumdata.h"
#include "todays/albumscrape.h"

#include <QString>

struct Landing;
class PageFetch;

// Today's album pages, fetched through the run's one page fetch and read twice over,
// once for their tags (AlbumScrape) and once for their data (AlbumData). Only a page
// that came over https is read: an album's that came over plain http is fetched again
// over https, and nothing of the plain copy is used.
class AlbumPages final
{
public:
    explicit AlbumPages(const PageFetch &fetch);

    // A page as read, with the address that answered it.
    struct Page
    {
        AlbumScrape scrape;
        AlbumData data;
        QString address;
        // Why there is no page to read (see Landing::failure); empty for a page that
        // arrived, whether it names an album or not.
        Failed failure;

        bool arrived() const { return !failure; }
        // The album from the canonical link, else og:url, else the address, else the
        // data; digits, or empty.
        QString albumId() const;
        // The data's, else what the page's tags gave.
        QString ownerNsid() const;
        qsizetype photoCount() const;
    };
    Page fetch(const QString &address) const;
    // The page the run's fetch landed on.
    Page read(const Landing &landing) const;

private:
    const PageFetch &m_fetch;
};
