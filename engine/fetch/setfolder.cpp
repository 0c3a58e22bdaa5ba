// SPDX-License-Identifier: MIT
#include "fetch/setfolder.h"

#include "fetch/partfile.h"
#include "shell/commandlines.h"
#include "shell/shell.h"
#include "text/settext.h"

#include <cerrno>
#include <cstring>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <sys/stat.h>

namespace {

bool standsThere(const QString &path, struct stat &info)
{
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

bool isPlainFolder(const QString &path)
{
    struct stat info
    {
    };
    return standsThere(path, info) && S_ISDIR(info.st_mode);
}

} // namespace

QString SetFolder::desktop()
{
    const QString location = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return location.isEmpty() ? QDir::homePath() + QStringLiteral("/Desktop") : location;
}

SetFolder::SetFolder(QString parent, QString setIdentifier)
    : m_path(std::move(parent) + u'/' + std::move(setIdentifier))
{}

QString SetFolder::path() const
{
    return m_path;
}

QString SetFolder::large() const
{
    return m_path + QStringLiteral("/large");
}

QString SetFolder::medium() const
{
    return m_path + QStringLiteral("/medium");
}

QString SetFolder::original() const
{
    return m_path + QStringLiteral("/original");
}

Failed SetFolder::make(bool withOriginal) const
{
    QStringList folders = {path(), large(), medium()};
    if (withOriginal)
        folders.append(original());
    Shell shell;
    for (const QString &folder : folders) {
        // mkdir -p would follow a link standing at the name: look before each level.
        struct stat info
        {
        };
        // What mkdir would say of a file or link standing at the name.
        const QString fileExists = QString::fromLocal8Bit(std::strerror(EEXIST));
        if (standsThere(folder, info)) {
            if (!S_ISDIR(info.st_mode))
                return Failure::cannotCreate(folder, fileExists);
            continue;
        }
        shell.Execute(CommandLines::makeFolder(folder));
        if (!isPlainFolder(folder)) {
            const QString complaint = SetText::lastClause(shell.Result());
            return Failure::cannotCreate(folder, complaint.isEmpty() ? fileExists : complaint);
        }
    }
    return {};
}

Failed SetFolder::checkWritable(const QString &folder)
{
    const std::unique_ptr<QTemporaryFile> probe = PartFile::create(folder);
    if (!probe)
        return Failure::cannotWrite(folder);
    Shell shell;
    shell.Execute(CommandLines::writeProbe(probe->fileName()));
    if (shell.exitStatus() != 0)
        return Failure{Failure::Cause::CannotWrite, folder, SetText::lastClause(shell.Result())};
    return {};
}
