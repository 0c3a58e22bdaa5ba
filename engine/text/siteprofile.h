// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// The photo service as the engine knows it: its hosts, paths and the markers its pages
// are scraped by. These are constants of the program: when the site changes, this is
// the file that changes.

// The service's domain name, as the Instructions text names it.
inline const QString ServiceDomain = QStringLiteral("flickr.com");

// Sets as the site showed them around 2008.

// Web root that turns a site-relative link into an address; no trailing slash.
inline const QString SiteRoot = QStringLiteral("http://www.flickr.com");
// What every image address on the service's pages begins with: "http://farm<N>".
inline const QString ImageHostPrefix = QStringLiteral("http://farm");
// What follows the farm number in an image host's name.
inline const QString ClassicImageDomain = QStringLiteral(".static.flickr.com");
// In every link to a photo page of a set, followed by the set's number.
inline const QString SetLinkMarker = QStringLiteral("/in/set-");
// In every link of a set's paginator.
inline const QString PageLinkMarker = QStringLiteral("?page=");
// Images of a photo page that are not the photo: the owner's icon and square thumbnails.
inline const QString BuddyIconMarker = QStringLiteral("buddyicons");
inline const QString SquareThumbnailMarker = QStringLiteral("_s.jpg");

// Albums as the site shows them today.

// The web root of today's pages; site-relative links resolve against it.
inline const QString TodaysSiteRoot = QStringLiteral("https://www.flickr.com");
// The REST endpoint of the service's API.
inline const QString ApiEndpoint = QStringLiteral("https://api.flickr.com/services/rest/");
// The service's own web hosts, the only ones a page fetch goes to.
inline const QStringList ServiceHosts = {
    QStringLiteral("www.flickr.com"), QStringLiteral("flickr.com"),
    QStringLiteral("api.flickr.com"), QStringLiteral("flic.kr")};
// Today's image hosts: "<name>.staticflickr.com" ("live", "farm66", ...).
inline const QString ImageHostDomain = QStringLiteral(".staticflickr.com");
