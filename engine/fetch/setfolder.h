// SPDX-License-Identifier: MIT
#pragma once

#include "text/failure.h"

#include <QString>

// ~/Desktop/<set identifier> and its two subfolders, as absolute paths.
namespace SetFolder {

QString path(const QString &setIdentifier);
QString large(const QString &setIdentifier);
QString medium(const QString &setIdentifier);

// Makes the three folders, reusing plain folders left by an earlier run. Fails on the
// first that is not a plain folder afterwards (a link, a file, or missing).
Failed make(const QString &setIdentifier);

// Fails, with the system's reason, when the folder cannot take a file of a photo's
// size (read-only, a full disk, a file size limit); asked when a photo did not arrive.
Failed checkWritable(const QString &folder);

} // namespace SetFolder
