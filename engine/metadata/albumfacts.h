// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// What the owner said about a whole album, for its record: empty texts where the service
// gave none.
struct AlbumFacts
{
    QString title;
    // Plain text, read as an item's description is.
    QString description;
    QString ownerName;
};
