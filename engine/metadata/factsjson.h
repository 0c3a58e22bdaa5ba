// SPDX-License-Identifier: MIT
#pragma once

#include "metadata/itemfacts.h"

#include <QJsonObject>

// Adds an item's facts to its entry in the album's record, each only where known:
//     "description": "...", "tags": ["harbour", "1950s"],
//     "taken": "2012-09-14T13:02:57", "takenPrecision": "second",
//     "uploaded": "2012-09-14T20:03:53Z",
//     "license": {"id": 4, "name": "CC BY 2.0", "url": "https://..."},
//     "location": {"latitude": 37.792422, "longitude": -122.419109, "accuracy": 14}
// The title, owner and page are the entry's own business and are not written here.
void addFactsTo(QJsonObject &entry, const ItemFacts &facts);
