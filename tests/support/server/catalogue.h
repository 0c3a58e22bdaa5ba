// SPDX-License-Identifier: MIT
#pragma once

#include "server/request.h"
#include "server/response.h"

#include <QString>

// The web pages of the photo service as they looked around 2008: the home page,
// set pages with their paginator, photo pages and Guest Pass links. Everything
// shown is derived from the ids in the address.
namespace Catalogue {

Response webPage(const Request &request);

} // namespace Catalogue
