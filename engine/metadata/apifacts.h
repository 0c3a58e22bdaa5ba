// SPDX-License-Identifier: MIT
#pragma once

#include "metadata/itemfacts.h"

#include <QJsonObject>

// The facts of one photo entry of a flickr.photosets.getPhotos reply that asked for
// description, license, date_upload, date_taken, owner_name, geo and tags. Numbers may
// arrive as strings; what is missing or unreadable is left out, never guessed. The
// entry names no owner path, so the page is left for the caller to fill in.
ItemFacts factsOfApiPhoto(const QJsonObject &photo);
