// SPDX-License-Identifier: MIT
#pragma once

#include "text/failure.h"

#include <QString>

// <parent>/<set identifier> and its subfolders, as absolute paths. The parent is the
// user's desktop folder unless the user named another.
class SetFolder final
{
public:
    // The user's desktop folder as the desktop environment names it (the XDG user-dirs
    // setting), ~/Desktop when it names none; made or not.
    static QString desktop();

    // The parent as an absolute path; the set identifier digits only.
    SetFolder(QString parent, QString setIdentifier);

    QString path() const;
    QString large() const;
    QString medium() const;
    QString original() const;
    QString video() const;

    // Makes the set folder, large and medium, and original and video when asked, reusing
    // plain folders left by an earlier run. Fails on the first that is not a plain folder
    // afterwards (a link, a file, or missing).
    Failed make(bool withOriginal, bool withVideo = false) const;

    // Fails, with the system's reason, when the folder cannot take a file of a photo's
    // size (read-only, a full disk, a file size limit); asked when a photo did not arrive.
    static Failed checkWritable(const QString &folder);

private:
    QString m_path;
};
