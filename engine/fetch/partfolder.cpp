// SPDX-License-Identifier: MIT
#include "fetch/partfolder.h"

#include "shell/inflight.h"

#include <cerrno>
#include <cstdlib>
#include <QFile>
#include <unistd.h>

PartFolder::PartFolder(const QString &in, qsizetype count) : m_count(count)
{
    // Hidden, and named like no photo, report or folder of sizes.
    QByteArray pattern = QFile::encodeName(in + QStringLiteral("/.albumhaul-XXXXXX"));
    const InFlight::SignalHold hold;
    if (!::mkdtemp(pattern.data()))
        return;
    m_path = QFile::decodeName(pattern);
    InFlight::addFolder(m_path, m_count);
}

PartFolder::~PartFolder()
{
    if (!isValid())
        return;
    const InFlight::SignalHold hold;
    removeAll();
    InFlight::removeFolder(m_path);
}

QString PartFolder::partPath(qsizetype index) const
{
    return m_path + u'/' + QString::number(index);
}

QString PartFolder::transfersPath() const
{
    return m_path + QStringLiteral("/transfers");
}

bool PartFolder::writeTransfers(const QString &config) const
{
    QFile file(transfersPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const QByteArray bytes = config.toUtf8();
    return file.write(bytes) == bytes.size() && file.flush();
}

void PartFolder::removeAll()
{
    QFile::remove(transfersPath());
    for (qsizetype i = 0; i < m_count; ++i)
        ::unlink(QFile::encodeName(partPath(i)).constData());
    ::rmdir(QFile::encodeName(m_path).constData());
}
