// SPDX-License-Identifier: MIT
#pragma once

#include "server/request.h"
#include "server/response.h"

// The image servers farm1..farm9.static.flickr.com. Any ".jpg" path is an image;
// markers in the secret part of the file name make it fail on purpose, e.g.
// "2001_ab12-large404-medium404_b.jpg": "largeX" applies to the "_b" variant,
// "mediumX" to every other one, X being 404, 500, short, 4, 5 or stall.
namespace ImageHost {

bool servesHost(const QByteArray &host);
Response image(const Request &request);
// The marker of a file name's stem ("ID_SECRET-large404_b") that applies to the
// variant it names; empty when there is none.
QByteArray markerFor(const QByteArray &stem);
QByteArray errorPage(const QByteArray &title);
// Headers and a few bytes, then silence on an open connection.
Response stall();

} // namespace ImageHost
