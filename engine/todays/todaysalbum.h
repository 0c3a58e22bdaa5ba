// SPDX-License-Identifier: MIT
#pragma once

#include "text/failure.h"

#include <memory>
#include <QString>
#include <variant>

class PageFetch;
class PhotoListing;
class RunView;
struct Landing;

// Albums as the service shows them today: an https album page whose data names the
// album and its owner, the service's API to list the photos (the page's HTML when the
// API will not), and images fetched over connections kept open for the whole album.
namespace TodaysAlbum {

// The album the run's page fetch landed on, with its photos listed, or why there is
// none: Failure::noSet when the page arrived but shows no album, the fetch's failure when
// a page over plain http fetched again over https did not arrive. Further pages go
// through the same fetch. With largest, the listing saves each photo in the largest size
// the service offers of it; with embedFacts, each saved JPEG, PNG and WebP gets its item's
// facts written into it.
std::variant<std::unique_ptr<PhotoListing>, Failure> list(const Landing &landing,
                                                          const PageFetch &fetch, RunView &view,
                                                          bool largest, bool embedFacts = false);

} // namespace TodaysAlbum
