// SPDX-License-Identifier: MIT
#pragma once

#include "metadata/itemfacts.h"
#include "text/failure.h"

#include <functional>
#include <optional>
#include <QDateTime>
#include <QString>

// album.json, beside README.TXT: the album, how the run ended, and what became of every
// listed item, for a script to read and a person to check the album against. A field
// the listing did not give is left out rather than invented.
namespace AlbumRecord {

inline const QString FileName = QStringLiteral("album.json");

struct Album
{
    QString id;
    QString title;
    QString ownerId;
    QString ownerName;
    QString ownerAlias;
    // Plain text, as the owner wrote it.
    QString description;
    // As the user typed it; any password in it is left out of the file.
    QString address;
    // The album page's canonical address.
    QString page;
    // -1 when unknown.
    qsizetype photos = -1;
    qsizetype videos = -1;
};

enum class Outcome {
    // Every listed item is in the folder, and the listing was complete.
    Whole,
    Partial,
    // The user stopped the run, whatever else holds.
    Stopped,
};

struct Run
{
    QDateTime ended;
    Outcome outcome = Outcome::Partial;
};

enum class Media { Unknown, Photo, Video };
enum class Status { Saved, AlreadyThere, NotDownloaded };

struct Item
{
    QString id;
    Media media = Media::Unknown;
    QString title;
    QString page;
    Status status = Status::NotDownloaded;
    // Written only for an item in the folder: its path in the set folder, the size it
    // was saved in ("o", "k", "l", "video:720p", ...) and its pixels (-1 when unknown).
    QString file;
    QString size;
    int width = -1;
    int height = -1;
    // Written only for an item not downloaded, in the run's own words.
    QString reason;
    // What the owner said of it, each fact only where known.
    ItemFacts facts;
    // Whether the facts went into the saved image, where they were to go.
    std::optional<bool> embedded;
};

// Writes the folder's album.json whole, the items in order as itemAt gives them (0 to
// itemCount - 1, positions from 1), one at a time so that no album is too large for
// memory. Into a part file put in place when complete: on any failure the earlier
// album.json stays, and the failure names FOLDER/album.json with the system's words.
Failed write(const QString &folder, const Album &album, const Run &run, qsizetype itemCount,
             const std::function<Item(qsizetype)> &itemAt);

// The "by" of the run: "Albumhaul <version>".
QString producer();

} // namespace AlbumRecord
