// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <QByteArray>
#include <QList>
#include <QStringList>

// Calls of the service's API asked side by side through one curl (at most four at once),
// each within a page's bounds.
namespace ApiCalls {

// How one call ended.
struct Answer
{
    // The body, when it arrived whole with status 200.
    std::optional<QByteArray> body;
    // The HTTP status; 0 when no answer came.
    int status = 0;
    // The wait the server asked for, in seconds; -1 when it named none.
    int retryAfterSeconds = -1;
};

// How each call ended, in order. scratchFolder holds the part files while the calls run.
QList<Answer> answers(const QStringList &addresses, const QString &scratchFolder);

// The body of each call, in order; none for a call that did not arrive whole with status
// 200.
QList<std::optional<QByteArray>> bodies(const QStringList &addresses, const QString &scratchFolder);

} // namespace ApiCalls
