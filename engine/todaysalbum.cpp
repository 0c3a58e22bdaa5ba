/*
 * Provides TodaysAlbum::list, which ignores all its arguments and makes no listing.
 */
#include "todaysalbum.h"

#include "photolisting.h"

namespace TodaysAlbum {

std::unique_ptr<PhotoListing> list(const QString &, RunView &, const QString &)
{
    // Null for every input, so a caller always gets no listing.
    return nullptr;
}

} // namespace TodaysAlbum
