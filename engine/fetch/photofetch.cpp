// SPDX-License-Identifier: MIT
#include "fetch/photofetch.h"

#include "fetch/imagesignature.h"
#include "fetch/partfile.h"
#include "fetch/videosignature.h"
#include "metadata/embedfacts.h"
#include "metadata/filetimes.h"
#include "shell/shell.h"
#include "text/textfields.h"

#include <memory>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace PhotoFetch {

namespace {

bool putInPlace(QTemporaryFile &part, const Job &job)
{
    return !PartFile::putInPlace(part, job.folder + u'/' + job.fileName);
}

// What the job's image must be: of its name's format, or any image.
QString requiredExtension(const Job &job)
{
    return job.formatByName ? QFileInfo(job.fileName).suffix() : QString();
}

// What the job's file must hold to count as what it fetched.
bool holdsWhatJobWants(const QString &path, const Job &job)
{
    return job.video ? holdsAVideo(path) : holdsAnImage(path, requiredExtension(job));
}

} // namespace

namespace {

// Writes the bytes over the part file. The part is not yet anyone's photo: it is written
// as a download is, without the wait for the disk a file in place would call for.
bool overwrite(const QString &partPath, const QByteArray &bytes)
{
    QFile file(partPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) &&
           file.write(bytes) == bytes.size();
}

} // namespace

std::optional<bool> finishPart(const QString &partPath, const Job &job)
{
    if (!job.embedFacts || !job.facts)
        return std::nullopt;
    QFile file(partPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray arrived = file.readAll();
    file.close();
    static const QStringList formatsWithFacts = {QStringLiteral("jpg"), QStringLiteral("png"),
                                                 QStringLiteral("webp")};
    if (!formatsWithFacts.contains(imageExtensionOf(arrived.left(ImageSignatureBytes))))
        return std::nullopt;
    const std::optional<QByteArray> embedded = withFactsEmbedded(arrived, *job.facts);
    if (!embedded)
        return false;
    if (*embedded == arrived || overwrite(partPath, *embedded))
        return true;
    // A write cut short (a full disk): the image goes back as it arrived, and the caller
    // checks the part is whole before it takes its name.
    overwrite(partPath, arrived);
    return false;
}

void dateFile(const Job &job)
{
    // A time that cannot be set leaves the file dated by its download: no loss to report.
    if (job.facts)
        setFileTimeOf(job.folder + u'/' + job.fileName, *job.facts);
}

bool arrivedWhole(int status, int exitCode, const QString &path, const Job &job)
{
    return status == 200 && exitCode == 0 && holdsWhatJobWants(path, job);
}

bool holdsAVideo(const QString &path)
{
    QFile file(path);
    return QFileInfo(path).size() > ArrivalThreshold && file.open(QIODevice::ReadOnly) &&
           startsLikeAVideo(file.read(VideoSignatureBytes)) && endsAsItsBoxesEnd(file);
}

bool holdsAnImage(const QString &path, const QString &extension)
{
    QFile file(path);
    if (QFileInfo(path).size() <= ArrivalThreshold || !file.open(QIODevice::ReadOnly))
        return false;
    const QString format = imageExtensionOf(file.read(ImageSignatureBytes));
    if (format.isEmpty() || (!extension.isEmpty() && format != extension))
        return false;
    return endsAsItsFormatEnds(file, format);
}

bool alreadyThere(const Job &job)
{
    // A link standing at the name is no photo: a download replaces it.
    const QFileInfo file(job.folder + u'/' + job.fileName);
    return file.isFile() && !file.isSymLink() && holdsWhatJobWants(file.filePath(), job);
}

bool fetchOne(const Job &job, CommandLines::Scheme scheme)
{
    const std::unique_ptr<QTemporaryFile> part = PartFile::create(job.folder);
    if (!part)
        return false;
    Shell shell;
    shell.Execute(CommandLines::download(job.address, part->fileName(), scheme));
    const QStringList words = shell.Result().trimmed().split(u' ');
    if (words.size() != 2)
        return false;
    return arrivedWhole(words.at(0).toInt(), words.at(1).toInt(), part->fileName(), job) &&
           putInPlace(*part, job);
}

} // namespace PhotoFetch
