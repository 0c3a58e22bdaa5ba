// SPDX-License-Identifier: MIT
#include "fetch/privatefolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFolder {

namespace {

constexpr QFileDevice::Permissions OwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

bool isOwnPlainFolder(const QString &path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
}

// The system's words for why the folder is not one of the user's own: what mkdir says
// where nothing stands (mkpath keeps them to itself), else what stands there.
QString whyNotOwnFolder(const QString &path)
{
    struct stat info
    {
    };
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &info) != 0 && ::mkdir(name.constData(), 0700) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QString::fromLocal8Bit(std::strerror(S_ISDIR(info.st_mode) ? EPERM : EEXIST));
}

} // namespace

QString location()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/albumhaul");
}

QString file(const QString &name)
{
    return location() + u'/' + name;
}

Failed ensure()
{
    const QString folder = location();
    if (folder.startsWith(u'/') && !QFileInfo::exists(folder))
        QDir().mkpath(folder);
    if (!isOwnPlainFolder(folder))
        return Failure::cannotCreate(folder, whyNotOwnFolder(folder));
    if (!QFile::setPermissions(folder, OwnerOnly))
        return Failure::cannotCreate(folder, QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

Failed ensureFile(const QString &name)
{
    // O_NOFOLLOW: a link planted in its place is refused, not followed.
    const int fd = ::open(QFile::encodeName(file(name)).constData(),
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return Failure::cannotWrite(location());
    const bool narrowed = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    if (!narrowed) {
        const Failure failure = Failure::cannotWrite(location());
        ::close(fd);
        return failure;
    }
    ::close(fd);
    return {};
}

} // namespace PrivateFolder
