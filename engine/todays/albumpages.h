// SPDX-License-Identifier: MIT
#pragma once

#include "todays/albumscrape.h"

#include <QString>

// Fetches pages of today's site with the run's cookie jar, following the service's
// redirects itself so that each hop is checked: https on the service's hosts only,
// but for the one redirect of an address the user typed with http://.
class AlbumPages final
{
public:
    AlbumPages(QString cookieJar, QString scratchFolder);

    // The scrape of the page the address finally leads to, and that page's address;
    // status 0 when it leads nowhere a run may go.
    struct Landing
    {
        AlbumScrape scrape;
        QString address;
    };
    Landing fetch(const QString &address) const;

private:
    AlbumScrape fetchOne(const QString &address, bool typedHttp) const;

    QString m_cookieJar;
    QString m_scratchFolder;
};
