// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QFile>

// The process's peak resident memory (Linux's VmHWM), for the benches' memory targets.
namespace PeakMemory {

// Since the last reset(), in KiB; -1 when the system does not say.
inline qint64 kib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Starts the peak afresh (writing 5 to clear_refs resets VmHWM).
inline void reset()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace PeakMemory
