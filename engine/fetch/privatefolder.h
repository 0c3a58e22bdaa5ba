// SPDX-License-Identifier: MIT
#pragma once

#include "text/failure.h"

#include <QString>

// The application's own folder for what must not be shared with other users of the
// machine: curl's cookie jars (Guest Pass cookies among them) and scraped pages.
// ~/.cache/albumhaul (or under XDG_CACHE_HOME), mode 0700.
namespace PrivateFolder {

// Where the folder is, made or not.
QString location();

// A file of the folder, there or not.
QString file(const QString &name);

// Makes the folder and narrows it to its owner if need be; fails when it cannot be made
// or is not a plain folder of this user's.
Failed ensure();

// Creates the file in the folder, empty with mode 0600, if it is not there yet.
Failed ensureFile(const QString &name);

} // namespace PrivateFolder
