// SPDX-License-Identifier: MIT
#include "todays/apicalls.h"

#include "fetch/partfolder.h"
#include "shell/commandlines.h"
#include "shell/shell.h"
#include "text/retryafter.h"
#include "text/textfields.h"

#include <QDateTime>
#include <QFile>

namespace ApiCalls {

// Each address gets one Answer at its own index, left at its defaults (no body, status 0, no wait)
// until a result line fills it in; an empty list, an unusable part folder or a config that could
// not be written returns all defaults.
QList<Answer> answers(const QStringList &addresses, const QString &scratchFolder)
{
    QList<Answer> answers(addresses.size());
    if (addresses.isEmpty())
        return answers;
    // One part file per call: call i's body lands at partPath(i), which is where it is read back
    // from below.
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
    // One line a call as it ends: "index status exit retry-after", the last possibly
    // empty, or a date with spaces.
    for (const QString &line : Fields(shell.Result(), LineEnd)) {
        const QStringList words = line.split(u' ');
        bool ok = false;
        const qsizetype index = words.value(0).toLongLong(&ok);
        // A line without a readable index in range or without status and exit words is skipped, so
        // its call keeps its defaults.
        if (!ok || words.size() < 3 || index < 0 || index >= addresses.size())
            continue;
        Answer &answer = answers[index];
        answer.status = words.at(1).toInt();
        // Everything after the third space, so a date keeps its spaces: "2 429 0 120" gives "120",
        // and "2 200 0" gives an empty wait.
        const QString retryAfter = line.section(u' ', 3);
        answer.retryAfterSeconds =
            retryAfterSeconds(retryAfter.toLatin1(), QDateTime::currentDateTimeUtc());
        // A body cut short or past the bounds ended curl's transfer with an error.
        if (answer.status != 200 || words.at(2) != QStringLiteral("0"))
            continue;
        // Read back only up to PageBytes, however large the part file is.
        QFile body(parts.partPath(index));
        if (body.open(QIODevice::ReadOnly))
            answer.body = body.read(CommandLines::PageBytes);
    }
    return answers;
}

QList<std::optional<QByteArray>> bodies(const QStringList &addresses, const QString &scratchFolder)
{
    QList<std::optional<QByteArray>> bodies;
    // Statuses and waits are dropped; the order and count stay those of the addresses.
    for (const Answer &answer : answers(addresses, scratchFolder))
        bodies.append(answer.body);
    return bodies;
}

} // namespace ApiCalls
