// SPDX-License-Identifier: MIT
#include "fetch/partfile.h"

#include "shell/inflight.h"

#include <cerrno>
#include <cstdio>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace PartFile {

namespace {

// Noted while it exists, so that an application ending at once removes it too.
class NotedFile final : public QTemporaryFile
{
public:
    using QTemporaryFile::QTemporaryFile;
    ~NotedFile() override
    {
        const InFlight::SignalHold hold;
        if (autoRemove())
            remove();
        InFlight::removeFile(m_noted);
    }

    bool create()
    {
        const InFlight::SignalHold hold;
        if (!open())
            return false;
        m_noted = fileName();
        InFlight::addFile(m_noted);
        close();
        return true;
    }

private:
    QString m_noted;
};

// What the user's umask leaves of 0666, as any program creating the file would give it.
// Read by setting it, and set back at once: the run creates no file meanwhile.
mode_t usualFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mode_t(0666 & ~mask);
}

} // namespace

std::unique_ptr<QTemporaryFile> create(const QString &folder)
{
    // Photos are named "*.jpg" and the report README.TXT: ".part" can be neither.
    auto part = std::make_unique<NotedFile>(folder + QStringLiteral("/.albumhaul-XXXXXX.part"));
    if (!part->create()) {
        const int reason = errno;
        part.reset();
        errno = reason;
        return nullptr;
    }
    return part;
}

std::unique_ptr<QTemporaryFile> createHolding(const QString &folder, const QByteArray &bytes)
{
    std::unique_ptr<QTemporaryFile> part = create(folder);
    if (!part || !part->open())
        return nullptr;
    const bool written = part->write(bytes) == bytes.size() && part->flush();
    part->close();
    return written ? std::move(part) : nullptr;
}

Failed putInPlace(const QString &partPath, const QString &target)
{
    const QByteArray partName = QFile::encodeName(partPath);
    // Made private while written; in place it is the user's file like any download.
    if (::chmod(partName.constData(), usualFileMode()) != 0 ||
        std::rename(partName.constData(), QFile::encodeName(target).constData()) != 0)
        return Failure::cannotWrite(QFileInfo(target).path());
    return {};
}

Failed putInPlace(QTemporaryFile &part, const QString &target)
{
    if (Failed failed = putInPlace(part.fileName(), target))
        return failed;
    part.setAutoRemove(false);
    return {};
}

} // namespace PartFile
