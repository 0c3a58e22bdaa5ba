// SPDX-License-Identifier: MIT
#pragma once

#include "text/failure.h"

#include <memory>
#include <QString>
#include <QTemporaryFile>

// A new file written beside its final name and given that name only when complete, so
// that what stood there before survives any failure and nothing half-written remains.
namespace PartFile {

// A new, empty file in the folder, made exclusively under a name no photo or report
// can have; it removes itself unless putInPlace succeeds. Null when it cannot be made,
// with errno telling why (Failure::cannotWrite reads it).
std::unique_ptr<QTemporaryFile> create(const QString &folder);
// One holding these bytes (a curl config file, say); null when it cannot be written.
std::unique_ptr<QTemporaryFile> createHolding(const QString &folder, const QByteArray &bytes);

// Renames the file to the target, replacing whatever stands there (a link included,
// rather than writing through it), with the mode the user's umask gives new files.
Failed putInPlace(QTemporaryFile &part, const QString &target);
// The same for a part file in a private folder of parts (see PartFolder).
Failed putInPlace(const QString &partPath, const QString &target);

} // namespace PartFile
