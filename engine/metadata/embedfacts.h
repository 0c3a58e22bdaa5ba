// SPDX-License-Identifier: MIT
#pragma once

#include "metadata/itemfacts.h"

#include <optional>
#include <QByteArray>
#include <QString>

// Writes an item's facts into the image itself, where photo managers read them: as XMP
// dc:title, dc:description, dc:subject (the tags), dc:creator (the owner), dc:source
// (the page), dc:rights and xmpRights:WebStatement (the licence's name and url),
// photoshop:DateCreated (the date taken, to its precision) and the place (EXIF GPS in a
// JPEG, its XMP form in PNG and WebP); a JPEG also gets the IPTC datasets of the same
// facts. Only what the image lacks is added: a fact it already holds anywhere (its own
// title in IPTC, its EXIF date or place...) stays as the image has it, and nothing it
// holds is removed. A JPEG's IPTC is added to only where its character set allows.

// The image with the facts added: the same bytes when it lacked none of them; nullopt
// when it is not a JPEG, PNG or WebP, or cannot be read or written cleanly.
std::optional<QByteArray> withFactsEmbedded(const QByteArray &image, const ItemFacts &facts);

// The same on the file at path, which is replaced whole (its permissions kept) and only
// once the new image is complete: false, and the file as it was, when the facts could
// not be added. A link, or anything but a plain writable file, is left alone.
bool embedFacts(const QString &path, const ItemFacts &facts);
