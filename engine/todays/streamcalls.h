// SPDX-License-Identifier: MIT
#pragma once

#include "todays/videostreams.h"

#include <optional>
#include <QList>
#include <QStringList>

// The stream calls of several videos asked side by side through one curl (at most four
// at once), within a page's bounds.
namespace StreamCalls {

// One answer a call, in order; none for a call that did not arrive whole with status 200,
// which may be asked again. scratchFolder holds the part files while the calls run.
QList<std::optional<VideoStreams>> ask(const QStringList &addresses, const QString &scratchFolder);

} // namespace StreamCalls
