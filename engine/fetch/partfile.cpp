// SPDX-License-Identifier: MIT
#include "fetch/partfile.h"

#include <cstdio>
#include <QFile>

namespace PartFile {

std::unique_ptr<QTemporaryFile> create(const QString &folder)
{
    // Photos are named "*.jpg" and the report README.TXT: ".part" can be neither.
    auto part =
        std::make_unique<QTemporaryFile>(folder + QStringLiteral("/.albumhaul-XXXXXX.part"));
    if (!part->open())
        return nullptr;
    part->close();
    return part;
}

bool putInPlace(QTemporaryFile &part, const QString &target)
{
    if (std::rename(QFile::encodeName(part.fileName()).constData(),
                    QFile::encodeName(target).constData()) != 0)
        return false;
    part.setAutoRemove(false);
    return true;
}

} // namespace PartFile
