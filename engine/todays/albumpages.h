// SPDX-License-Identifier: MIT
#pragma once

#include "text/failure.h"
#include "todays/albumdata.h"
#include "todays/albumscrape.h"

#include <QString>

// Fetches pages of today's site with the run's cookie jar, following the service's
// redirects itself so that each hop is checked: https on the service's hosts only,
// but for the one redirect of an address the user typed with http://. A page that
// arrives is read twice over, once for its tags (AlbumScrape) and once for its data
// (AlbumData).
class AlbumPages final
{
public:
    AlbumPages(QString cookieJar, QString scratchFolder);

    // The page the address finally leads to, and that page's address; status 0 when
    // it leads nowhere a run may go. A hop that failed is the landing, with its status
    // and curl's words.
    struct Landing
    {
        AlbumScrape scrape;
        AlbumData data;
        QString address;

        // The album from the canonical link, else og:url, else the address, else the
        // data; digits, or empty.
        QString albumId() const;
        // The data's, else what the page's tags gave.
        QString ownerNsid() const;
        qsizetype photoCount() const;
        // Why the landing is no page to read: the fetch failed or the page answered other
        // than 200. Empty for a page that arrived (whether it names an album or not).
        Failed failure() const;
    };
    Landing fetch(const QString &address) const;
    // The page already fetched into the file from the address, which answered 200, read
    // as fetch reads a page that arrived.
    Landing read(const QString &address, const QString &bodyPath) const;

private:
    Landing fetchOne(const QString &address, bool typedHttp) const;
    // The page's data, once its tags are read.
    static void readData(Landing &page, const QString &bodyPath);

    QString m_cookieJar;
    QString m_scratchFolder;
};
