// SPDX-License-Identifier: MIT
#pragma once

#include "todays/albumitem.h"
#include "todays/albumpages.h"

#include <QList>

class RunView;

// An album's items as its pages show them, when the API will not list them: each page's
// data, else its cards, following the paginator's links from the landing page on.
class PageListing final
{
public:
    PageListing(RunView &view, const AlbumPages &pages, const AlbumPages::Landing &landing);

    // A long listing stops early when the user cancels.
    QList<AlbumItem> list();

private:
    // The page's data lists its items with their sizes named; its cards, read only when
    // the data cannot be, show one size of each.
    static void addItems(const AlbumPages::Landing &page, AlbumItems &items);

    RunView &m_view;
    const AlbumPages &m_pages;
    const AlbumPages::Landing &m_landing;
};
