// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

// What a listing takes from pages and replies at most, whatever they claim: far beyond
// any album the service shows (it caps them at a few thousand photos), small enough
// that a page or reply that never ends costs bounded memory and time.
namespace ListingLimits {

// Photos listed for one set or album; the rest are ignored.
inline constexpr qsizetype Photos = 100'000;
// Links to further pages taken from one page; the rest are ignored.
inline constexpr qsizetype PageLinks = 1'000;
// Pages of the API's listing asked for (500 photos each).
inline constexpr int ApiPages = 200;

} // namespace ListingLimits
