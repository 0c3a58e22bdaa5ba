// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <QByteArray>
#include <QList>
#include <QStringList>

// Calls of the service's API asked side by side through one curl (at most four at once),
// each within a page's bounds.
namespace ApiCalls {

// The body of each call, in order; none for a call that did not arrive whole with status
// 200. scratchFolder holds the part files while the calls run.
QList<std::optional<QByteArray>> bodies(const QStringList &addresses, const QString &scratchFolder);

} // namespace ApiCalls
