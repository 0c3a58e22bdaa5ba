// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The photo service as the scraping code knows it. These are constants of the
// program: the page layout they describe is the whole scraping profile.

// Web root that turns a site-relative link into an address; no trailing slash.
inline const QString SiteRoot = QStringLiteral("http://www.flickr.com");

// What every image address on the service's pages begins with.
inline const QString ImageHostPrefix = QStringLiteral("http://farm");

// The service's domain name, as the Instructions text names it.
inline const QString ServiceDomain = QStringLiteral("flickr.com");
