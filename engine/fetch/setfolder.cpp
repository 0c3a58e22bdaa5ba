// SPDX-License-Identifier: MIT
#include "fetch/setfolder.h"

#include "fetch/partfile.h"
#include "shell/commandlines.h"
#include "shell/shell.h"
#include "text/settext.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <QDir>
#include <QFile>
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

QString userDirsFile()
{
    // The base directory specification ignores a relative XDG_CONFIG_HOME.
    const QString configHome = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    const QString config = QDir::isAbsolutePath(configHome)
                               ? configHome
                               : QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/user-dirs.dirs");
}

// The value of a user-dirs line, XDG_DESKTOP_DIR="$HOME/Desk top", with the backslash
// escapes the file's writer adds; none when the line is not of that form.
std::optional<QByteArray> quotedValue(const QByteArray &line)
{
    const QByteArray start = "XDG_DESKTOP_DIR=\"";
    if (!line.startsWith(start))
        return {};
    QByteArray value;
    for (qsizetype at = start.size(); at < line.size(); ++at) {
        char c = line.at(at);
        if (c == '"')
            return line.mid(at + 1).trimmed().isEmpty() ? std::optional(value) : std::nullopt;
        if (c == '\\' && at + 1 < line.size())
            c = line.at(++at);
        value += c;
    }
    return {};
}

// The desktop folder the user-dirs file names as an absolute path; empty when it names
// none the format allows. Only "$HOME/..." and absolute paths are allowed: a relative
// value ("Desk2", "~/Desk3", "") would put the set folder wherever the run started.
QString desktopNamedIn(const QString &userDirs, const QString &home)
{
    QFile file(userDirs);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray value;
    // The last line naming the desktop wins, as it does for the file's other readers.
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (const std::optional<QByteArray> named = quotedValue(line.trimmed()))
            value = *named;
    }
    if (value.contains('\0'))
        return {};
    QString path = QFile::decodeName(value);
    if (path == QStringLiteral("$HOME") || path.startsWith(QStringLiteral("$HOME/")))
        path = home + path.mid(5);
    else if (!path.startsWith(u'/'))
        return {};
    return QDir::cleanPath(path);
}

} // namespace

QString SetFolder::desktop()
{
    const QString home = QDir::homePath();
    const QString named = desktopNamedIn(userDirsFile(), home);
    return named.isEmpty() ? home + QStringLiteral("/Desktop") : named;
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

QString SetFolder::video() const
{
    return m_path + QStringLiteral("/video");
}

Failed SetFolder::make(bool withOriginal, bool withVideo) const
{
    QStringList folders = {path(), large(), medium()};
    if (withOriginal)
        folders.append(original());
    if (withVideo)
        folders.append(video());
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
