// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <QStringList>

// What `fakesite --name KIND ARGS...` prints: the catalogue's names from the same
// code the server uses, so scripts need not re-derive them.
namespace Names {

// The usage lines for --help.
QString usage();
// Nothing when the kind is unknown or the arguments do not fit it.
std::optional<QByteArray> print(const QStringList &kindAndArguments);

} // namespace Names
