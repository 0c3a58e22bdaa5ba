// SPDX-License-Identifier: MIT
#include "fetch/setfolder.h"

#include "fetch/partfile.h"
#include "shell/commandlines.h"
#include "shell/shell.h"
#include "text/settext.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace SetFolder {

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

QString path(const QString &setIdentifier)
{
    return QDir::homePath() + QStringLiteral("/Desktop/") + setIdentifier;
}

QString large(const QString &setIdentifier)
{
    return path(setIdentifier) + QStringLiteral("/large");
}

QString medium(const QString &setIdentifier)
{
    return path(setIdentifier) + QStringLiteral("/medium");
}

Failed make(const QString &setIdentifier)
{
    const QString folders[] = {path(setIdentifier), large(setIdentifier), medium(setIdentifier)};
    Shell shell;
    for (const QString &folder : folders) {
        // mkdir -p would follow a link standing at the name: look before each level.
        struct stat info
        {
        };
        if (standsThere(folder, info)) {
            if (!S_ISDIR(info.st_mode))
                return Failure::cannotCreate(folder);
            continue;
        }
        shell.Execute(CommandLines::makeFolder(folder));
        if (!isPlainFolder(folder))
            return Failure::cannotCreate(folder);
    }
    return {};
}

Failed checkWritable(const QString &folder)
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

} // namespace SetFolder
