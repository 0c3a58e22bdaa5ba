// SPDX-License-Identifier: MIT
#include "todays/apicalls.h"

#include "fetch/partfolder.h"
#include "shell/commandlines.h"
#include "shell/shell.h"
#include "text/textfields.h"

#include <QFile>

namespace ApiCalls {

QList<std::optional<QByteArray>> bodies(const QStringList &addresses, const QString &scratchFolder)
{
    QList<std::optional<QByteArray>> bodies(addresses.size());
    if (addresses.isEmpty())
        return bodies;
    const PartFolder parts(scratchFolder, addresses.size());
    if (!parts.isValid())
        return bodies;
    QList<CommandLines::Transfer> transfers;
    for (qsizetype i = 0; i < addresses.size(); ++i)
        transfers.append({addresses.at(i), parts.partPath(i)});
    if (!parts.writeTransfers(CommandLines::transfersConfig(transfers)))
        return bodies;
    Shell shell;
    shell.Execute(CommandLines::apiCalls(parts.transfersPath()));
    // One line a call as it ends: its index and status.
    for (const QString &line : Fields(shell.Result(), LineEnd)) {
        const QStringList words = line.split(u' ');
        bool ok = false;
        const qsizetype index = words.value(0).toLongLong(&ok);
        if (!ok || words.size() != 2 || index < 0 || index >= addresses.size() ||
            words.at(1) != QStringLiteral("200"))
            continue;
        QFile body(parts.partPath(index));
        if (body.open(QIODevice::ReadOnly))
            bodies[index] = body.read(CommandLines::PageBytes);
    }
    return bodies;
}

} // namespace ApiCalls
