// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The application's own folder for what must not be shared with other users of the
// machine: curl's cookie jars (Guest Pass cookies among them) and scraped pages.
// ~/.cache/albumhaul (or under XDG_CACHE_HOME), mode 0700.
namespace PrivateFolder {

// Where the folder is, made or not.
QString location();

// The folder, made and narrowed to its owner if need be; empty when it cannot be made
// or is not a plain folder of this user's.
QString ensure();

// A file in the folder, created empty with mode 0600 if it is not there yet; empty
// when that fails.
QString ensureFile(const QString &folder, const QString &name);

} // namespace PrivateFolder
