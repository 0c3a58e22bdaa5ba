// SPDX-License-Identifier: MIT
#pragma once

#include "text/failure.h"

#include <memory>
#include <QString>

class PageFetch;
class PhotoListing;
class RunView;
struct Landing;

// Albums as the service shows them today: an https album page whose data names the
// album and its owner, the service's API to list the photos (the page's HTML when the
// API will not), and images fetched over connections kept open for the whole album.
namespace TodaysAlbum {

// The album the run's page fetch landed on, with its photos listed; null when it is
// none, and then failure says why when it is known (a page over plain http fetched again
// over https that did not arrive). Further pages go through the same fetch. With
// originals, the listing saves each photo's original where the service offers one.
std::unique_ptr<PhotoListing> list(const Landing &landing, const PageFetch &fetch, RunView &view,
                                   bool originals, Failed &failure);

} // namespace TodaysAlbum
