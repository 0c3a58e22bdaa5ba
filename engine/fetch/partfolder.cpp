// SPDX-License-Identifier: MIT
#include "fetch/partfolder.h"

#include "shell/inflight.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString NamePrefix = QStringLiteral(".albumhaul-");
const QString LockName = QStringLiteral("lock");

// The lock file of a part folder, opened without following a planted link.
int openLock(const QString &folder, int flags)
{
    return ::open(QFile::encodeName(folder + u'/' + LockName).constData(),
                  flags | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
}

// True when no process holds the folder's lock: the run that made it has ended. A
// folder without one (or one that is not a plain folder or file) is left alone.
bool isAbandoned(const QString &folder)
{
    // Not held open by a pipe standing at the name: only a plain file is a lock.
    const int lock = openLock(folder, O_RDONLY | O_NONBLOCK);
    if (lock < 0)
        return false;
    struct stat info
    {
    };
    const bool free =
        ::fstat(lock, &info) == 0 && S_ISREG(info.st_mode) && ::flock(lock, LOCK_EX | LOCK_NB) == 0;
    ::close(lock);
    return free;
}

// Only the names a part folder holds are removed, never anything a link points at.
void removeFolderOfParts(const QString &folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        bool isNumber = false;
        name.toLongLong(&isNumber);
        if (isNumber || name == QStringLiteral("transfers") || name == LockName)
            ::unlink(QFile::encodeName(dir.filePath(name)).constData());
    }
    ::rmdir(QFile::encodeName(folder).constData());
}

} // namespace

PartFolder::PartFolder(const QString &in, qsizetype count) : m_count(count)
{
    // Hidden, and named like no photo, report or folder of sizes.
    QByteArray pattern = QFile::encodeName(in + u'/' + NamePrefix + QStringLiteral("XXXXXX"));
    const InFlight::SignalHold hold;
    if (!::mkdtemp(pattern.data()))
        return;
    m_path = QFile::decodeName(pattern);
    InFlight::addFolder(m_path, m_count);
    // Held until the folder goes; the kernel lets go of it when this process ends,
    // however it ends.
    m_lock = openLock(m_path, O_RDWR | O_CREAT | O_EXCL);
    if (m_lock >= 0)
        ::flock(m_lock, LOCK_EX | LOCK_NB);
}

PartFolder::~PartFolder()
{
    if (!isValid())
        return;
    const InFlight::SignalHold hold;
    removeAll();
    InFlight::removeFolder(m_path);
    if (m_lock >= 0)
        ::close(m_lock);
}

void PartFolder::removeAbandoned(const QString &in)
{
    const QDir dir(in);
    const QStringList names =
        dir.entryList({NamePrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : names) {
        const QString folder = dir.filePath(name);
        if (name.size() == NamePrefix.size() + 6 && isAbandoned(folder))
            removeFolderOfParts(folder);
    }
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
    QFile::remove(m_path + u'/' + LockName);
    for (qsizetype i = 0; i < m_count; ++i)
        ::unlink(QFile::encodeName(partPath(i)).constData());
    ::rmdir(QFile::encodeName(m_path).constData());
}
