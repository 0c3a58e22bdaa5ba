// SPDX-License-Identifier: MIT
#include "fetch/partfile.h"

#include <cerrno>
#include <cstdio>
#include <QFile>
#include <QFileInfo>

namespace PartFile {

std::unique_ptr<QTemporaryFile> create(const QString &folder)
{
    // Photos are named "*.jpg" and the report README.TXT: ".part" can be neither.
    auto part =
        std::make_unique<QTemporaryFile>(folder + QStringLiteral("/.albumhaul-XXXXXX.part"));
    if (!part->open()) {
        const int reason = errno;
        part.reset();
        errno = reason;
        return nullptr;
    }
    part->close();
    return part;
}

Failed putInPlace(QTemporaryFile &part, const QString &target)
{
    if (std::rename(QFile::encodeName(part.fileName()).constData(),
                    QFile::encodeName(target).constData()) != 0)
        return Failure::cannotWrite(QFileInfo(target).path());
    part.setAutoRemove(false);
    return {};
}

} // namespace PartFile
