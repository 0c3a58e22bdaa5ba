// SPDX-License-Identifier: MIT
#include "metadata/licences.h"

#include <iterator>

namespace {

// One row of the table; an empty url marks a licence that has no deed to link.
struct KnownLicence
{
    const char *name;
    const char *url;
};

// Indexed by the service's number.
constexpr KnownLicence Known[] = {
    {"All Rights Reserved", ""},
    {"CC BY-NC-SA 2.0", "https://creativecommons.org/licenses/by-nc-sa/2.0/"},
    {"CC BY-NC 2.0", "https://creativecommons.org/licenses/by-nc/2.0/"},
    {"CC BY-NC-ND 2.0", "https://creativecommons.org/licenses/by-nc-nd/2.0/"},
    {"CC BY 2.0", "https://creativecommons.org/licenses/by/2.0/"},
    {"CC BY-SA 2.0", "https://creativecommons.org/licenses/by-sa/2.0/"},
    {"CC BY-ND 2.0", "https://creativecommons.org/licenses/by-nd/2.0/"},
    {"No known copyright restrictions", "https://www.flickr.com/commons/usage/"},
    {"United States Government Work", "http://www.usa.gov/copyright.shtml"},
    {"CC0 1.0", "https://creativecommons.org/publicdomain/zero/1.0/"},
    {"Public Domain Mark 1.0", "https://creativecommons.org/publicdomain/mark/1.0/"},
};

} // namespace

// The number indexes Known directly. For example, 4 gives "CC BY 2.0" with its deed, while -1 or
// 11 (Known has 11 rows, 0 to 10) gives "unknown" with an empty url, keeping the id.
Licence licenceOf(int id)
{
    if (id < 0 || id >= int(std::size(Known)))
        return {id, QStringLiteral("unknown"), {}};
    // The table's texts are plain ASCII, so reading them as Latin-1 keeps them unchanged.
    return {id, QString::fromLatin1(Known[id].name), QString::fromLatin1(Known[id].url)};
}
