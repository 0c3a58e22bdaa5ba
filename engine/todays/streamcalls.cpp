// SPDX-License-Identifier: MIT
#include "todays/streamcalls.h"

#include "fetch/partfolder.h"
#include "shell/commandlines.h"
#include "shell/shell.h"
#include "text/textfields.h"

#include <QFile>

namespace StreamCalls {

QList<std::optional<VideoStreams>> ask(const QStringList &addresses, const QString &scratchFolder)
{
    QList<std::optional<VideoStreams>> answers(addresses.size());
    if (addresses.isEmpty())
        return answers;
    const PartFolder parts(scratchFolder, addresses.size());
    if (!parts.isValid())
        return answers;
    QList<CommandLines::Transfer> transfers;
    for (qsizetype i = 0; i < addresses.size(); ++i)
        transfers.append({addresses.at(i), parts.partPath(i)});
    if (!parts.writeTransfers(CommandLines::transfersConfig(transfers)))
        return answers;
    Shell shell;
    shell.Execute(CommandLines::apiCalls(parts.transfersPath()));
    for (const QString &line : Fields(shell.Result(), LineEnd)) {
        const QStringList words = line.split(u' ');
        bool ok = false;
        const qsizetype index = words.value(0).toLongLong(&ok);
        if (!ok || words.size() != 2 || index < 0 || index >= addresses.size() ||
            words.at(1) != QStringLiteral("200"))
            continue;
        QFile body(parts.partPath(index));
        if (!body.open(QIODevice::ReadOnly))
            continue;
        VideoStreams streams = VideoStreams::parse(body.read(CommandLines::PageBytes));
        // A reply that is neither an answer nor a refusal did not arrive whole.
        if (streams.ok || streams.code != 0)
            answers[index] = std::move(streams);
    }
    return answers;
}

} // namespace StreamCalls
