// SPDX-License-Identifier: MIT
#pragma once

#include "metadata/itemfacts.h"

#include <QDateTime>

// The time a saved file of the item carries: its date taken read as this machine's
// local time (a camera's clock has no zone), else its upload time; invalid when
// neither is known.
QDateTime fileTimeOf(const ItemFacts &facts);

// Gives the file at path the modification time fileTimeOf(facts), its access time left
// as it is; a file whose item has neither date keeps its own. A link is not followed.
// False when a time was due and could not be set.
bool setFileTimeOf(const QString &path, const ItemFacts &facts);
