// SPDX-License-Identifier: MIT
#include "metadata/factsjson.h"

#include <QJsonArray>

namespace {

// The id and name are always written, the url only when it is non-empty; licence 0 thus gives
// {"id": 0, "name": "All Rights Reserved"} with no url.
QJsonObject licenceJson(const Licence &licence)
{
    QJsonObject json{{QStringLiteral("id"), licence.id}, {QStringLiteral("name"), licence.name}};
    if (!licence.url.isEmpty())
        json.insert(QStringLiteral("url"), licence.url);
    return json;
}

QJsonObject placeJson(const Place &place)
{
    QJsonObject json{{QStringLiteral("latitude"), place.latitude},
                     {QStringLiteral("longitude"), place.longitude}};
    // An accuracy of 0 means none was given and is left out, but latitude and longitude are always
    // written, even when they are 0.
    if (place.accuracy > 0)
        json.insert(QStringLiteral("accuracy"), place.accuracy);
    return json;
}

} // namespace

// The entry's existing keys of the same names are replaced, since QJsonObject::insert overwrites.
void addFactsTo(QJsonObject &entry, const ItemFacts &facts)
{
    if (!facts.description.isEmpty())
        entry.insert(QStringLiteral("description"), facts.description);
    if (!facts.tags.isEmpty())
        entry.insert(QStringLiteral("tags"), QJsonArray::fromStringList(facts.tags));
    // The precision is written only together with a date taken, so an item with no date gets
    // neither key.
    if (!facts.taken.isEmpty()) {
        entry.insert(QStringLiteral("taken"), facts.taken);
        entry.insert(QStringLiteral("takenPrecision"), precisionName(facts.takenPrecision));
    }
    if (!facts.uploaded.isEmpty())
        entry.insert(QStringLiteral("uploaded"), facts.uploaded);
    if (facts.licence)
        entry.insert(QStringLiteral("license"), licenceJson(*facts.licence));
    if (facts.place)
        entry.insert(QStringLiteral("location"), placeJson(*facts.place));
}
