// SPDX-License-Identifier: MIT
#include "todays/streamcalls.h"

#include "todays/apicalls.h"

namespace StreamCalls {

QList<std::optional<VideoStreams>> ask(const QStringList &addresses, const QString &scratchFolder)
{
    QList<std::optional<VideoStreams>> answers(addresses.size());
    const QList<std::optional<QByteArray>> bodies = ApiCalls::bodies(addresses, scratchFolder);
    for (qsizetype index = 0; index < bodies.size(); ++index) {
        if (!bodies.at(index))
            continue;
        VideoStreams streams = VideoStreams::parse(*bodies.at(index));
        // A reply that is neither an answer nor a refusal did not arrive whole.
        if (streams.ok || streams.code != 0)
            answers[index] = std::move(streams);
    }
    return answers;
}

} // namespace StreamCalls
