// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <QString>

// Why a step could not be done, with what the user needs to act on it: what the run
// shows and what sets the terminal's exit status. A step that can fail returns a Failed,
// empty when it succeeded, or a Failure in place of what it makes.
struct Failure
{
    enum class Cause {
        // The field was empty, or the page was fetched and shows no set or album.
        NoSet,
        // curl itself is missing or cannot run.
        NoCurl,
        // The connection failed; subject is the host, detail curl's own words.
        Unreachable,
        // The page answered other than 200; subject is the address, detail the status
        // with its reason phrase.
        HttpStatus,
        // The page fetch ran into its time bound; subject is the address.
        TimedOut,
        // The address leads to a page of the service that is no album; subject is the
        // address as typed.
        PhotoPage,
        Photostream,
        AlbumsList,
        Gallery,
        Group,
        Favorites,
        // The address leads to the service's sign-in page; subject is the address as typed.
        SignInWall,
        // The text given as one address holds several; subject is how many.
        SeveralAddresses,
        // A folder could not be made as a plain folder; subject is the folder, detail the
        // system's words.
        CannotCreate,
        // A file could not be written; subject is the folder, detail the system's words.
        CannotWrite,
    };

    Cause cause = Cause::NoSet;
    QString subject;
    QString detail;

    static Failure noSet() { return {Cause::NoSet, {}, {}}; }
    static Failure cannotCreate(const QString &folder, const QString &reason)
    {
        return {Cause::CannotCreate, folder, reason};
    }
    // The reason is the system's description of errno as it stands.
    static Failure cannotWrite(const QString &folder);
};

using Failed = std::optional<Failure>;
