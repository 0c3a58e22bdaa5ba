// SPDX-License-Identifier: MIT
#pragma once

#include "text/failure.h"

#include <memory>
#include <QString>

class PhotoListing;
class RunView;

// Albums as the service shows them today: an https album page whose data names the
// album and its owner, the service's API to list the photos (the page's HTML when the
// API will not), and images fetched over connections kept open for the whole album.
namespace TodaysAlbum {

// A page the run has already fetched, with the cookie jar given: the address that
// answered it, its status and the file holding it.
struct FetchedPage
{
    QString address;
    int status = 0;
    QString bodyPath;
};

// The album the address leads to, with its photos listed; null when it leads to none,
// and then failure says why when the page could not be fetched (a page that arrived
// but shows no album leaves it empty). With largest, the listing saves each photo in the
// largest size the service offers of it. The address's page is the one fetched, when
// given and an https page of the service that answered 200: read rather than fetched
// again.
// With embedFacts, each saved JPEG, PNG and WebP gets its item's facts written into it.
std::unique_ptr<PhotoListing> list(const QString &address, RunView &view, const QString &cookieJar,
                                   bool largest, Failed &failure, const FetchedPage &fetched = {},
                                   bool embedFacts = false);

} // namespace TodaysAlbum
