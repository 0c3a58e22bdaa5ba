// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <QString>
#include <QStringList>

// What the owner said about one item of an album, as the listing gives it: kept in the
// album's record, written into the photo where asked, and dating the saved file.
// Everything is optional: an empty text or an absent value means the listing gave none.

struct Licence
{
    // The service's licence number; kept even when the number is not one we know.
    int id = 0;
    // "CC BY 2.0", or "unknown" for a number we do not know.
    QString name;
    // The licence's deed; empty for All Rights Reserved and unknown numbers.
    QString url;

    friend bool operator==(const Licence &, const Licence &) = default;
};

// How much of the date taken the owner knows.
enum class TakenPrecision { Second, Month, Year, Circa };

struct Place
{
    double latitude = 0;
    double longitude = 0;
    // The service's 1 (world) to 16 (street); 0 when not given.
    int accuracy = 0;

    friend bool operator==(const Place &, const Place &) = default;
};

struct ItemFacts
{
    QString title;
    // Plain text, its lines separated by "\n".
    QString description;
    QStringList tags;
    QString ownerName;
    // The item's own page on the service.
    QString page;
    std::optional<Licence> licence;
    // The camera's local time, no zone: "2012-09-14T13:02:57". Empty when unknown; a
    // month-precise date reads "2011-06-01T00:00:00", as the service writes it.
    QString taken;
    TakenPrecision takenPrecision = TakenPrecision::Second;
    // UTC: "2012-09-14T20:03:53Z". Empty when unknown.
    QString uploaded;
    std::optional<Place> place;
};

// "second", "month", "year" or "circa", as the album's record names it.
QString precisionName(TakenPrecision precision);
