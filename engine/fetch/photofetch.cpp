// SPDX-License-Identifier: MIT
#include "fetch/photofetch.h"

#include "fetch/imagesignature.h"
#include "fetch/partfile.h"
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

bool isCleanOk(int status, int exitCode)
{
    return status == 200 && exitCode == 0;
}

// What the job's image must be: of its name's format, or any image.
QString requiredExtension(const Job &job)
{
    return job.formatByName ? QFileInfo(job.fileName).suffix() : QString();
}

Result resultOf(int status, int exitCode, int retryAfter, QTemporaryFile &part, const Job &job)
{
    if (status == 429 || status == 503)
        return {Outcome::Throttled, retryAfter};
    if (isCleanOk(status, exitCode) && holdsAnImage(part.fileName(), requiredExtension(job)) &&
        putInPlace(part, job))
        return {Outcome::Arrived, -1};
    return {Outcome::Failed, -1};
}

int retryAfterOf(const QString &text)
{
    bool ok = false;
    const int seconds = text.trimmed().toInt(&ok);
    return ok && seconds >= 0 ? seconds : -1;
}

} // namespace

bool holdsAnImage(const QString &path, const QString &extension)
{
    QFile file(path);
    if (QFileInfo(path).size() <= ArrivalThreshold || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(ImageSignatureBytes);
    return extension.isEmpty() ? startsLikeAnImage(head) : imageExtensionOf(head) == extension;
}

bool alreadyThere(const Job &job)
{
    // A link standing at the name is no photo: a download replaces it.
    const QFileInfo file(job.folder + u'/' + job.fileName);
    return file.isFile() && !file.isSymLink() &&
           holdsAnImage(file.filePath(), requiredExtension(job));
}

qint64 ls_filesize(const QString &path)
{
    Shell shell;
    shell.Execute(CommandLines::fileSize(path));
    return qint64(Val(shell.Result()));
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
    return resultOf(words.at(0).toInt(), words.at(1).toInt(), -1, *part, job).outcome ==
           Outcome::Arrived;
}

Batch::Batch(QList<Job> jobs, bool oneAtATime) : m_jobs(std::move(jobs))
{
    QList<CommandLines::Transfer> transfers;
    for (const Job &job : m_jobs) {
        m_parts.push_back(PartFile::create(job.folder));
        if (!m_parts.back())
            return;
        transfers.append({job.address, m_parts.back()->fileName()});
    }
    if (transfers.isEmpty())
        return;
    m_shell = std::make_unique<Shell>();
    m_shell->start(CommandLines::downloadAll(transfers, oneAtATime));
}

Batch::~Batch() = default;

QList<Result> Batch::finish()
{
    QList<Result> results(m_jobs.size());
    if (!m_shell)
        return results;
    m_shell->finish();
    for (const QString &line : Fields(m_shell->Result(), LineEnd)) {
        // "index status exit retry-after", the last possibly empty.
        const QStringList words = line.split(u' ');
        if (words.size() < 3)
            continue;
        bool ok = false;
        const int index = words.at(0).toInt(&ok);
        if (!ok || index < 0 || index >= m_jobs.size())
            continue;
        results[index] =
            resultOf(words.at(1).toInt(), words.at(2).toInt(), retryAfterOf(words.value(3)),
                     *m_parts[size_t(index)], m_jobs.at(index));
    }
    m_shell.reset();
    return results;
}

QList<Result> fetchAll(const QList<Job> &jobs, bool oneAtATime)
{
    return Batch(jobs, oneAtATime).finish();
}

} // namespace PhotoFetch
