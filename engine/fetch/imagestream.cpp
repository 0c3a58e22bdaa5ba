// SPDX-License-Identifier: MIT
#include "fetch/imagestream.h"

#include "fetch/partfile.h"
#include "shell/commandlines.h"
#include "shell/shell.h"
#include "text/retryafter.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

// Downloads a list of jobs through one shell command and tracks each transfer. The constructor
// gives each job its own part file, writes the list of transfers and starts the shell. Each output
// line reports one transfer's end as index, status, exit code and retry-after, and takeLine
// records the first such report for each index. collect waits on those lines for one index, then
// checks, finishes and renames the part into the job's folder, while failedAlready only peeks. A
// 429 or 503 marks the stream throttled, and when transfers run several at once the first such
// answer stops the shell.
bool isThrottling(int status)
{
    return status == 429 || status == 503;
}

} // namespace

ImageStream::ImageStream(const QString &partsIn, QList<PhotoFetch::Job> jobs, bool oneAtATime)
    : m_jobs(std::move(jobs)), m_endings(m_jobs.size()), m_oneAtATime(oneAtATime)
{
    // With no jobs nothing is started: m_parts and m_shell stay null.
    if (m_jobs.isEmpty())
        return;
    m_parts = std::make_unique<PartFolder>(partsIn, m_jobs.size());
    // If the part folder or its transfer list cannot be made, m_shell stays null, so collect hears
    // nothing and returns a default Result, not nullopt, since m_stopped is false.
    if (!m_parts->isValid())
        return;
    QList<CommandLines::Transfer> transfers;
    transfers.reserve(m_jobs.size());
    for (qsizetype i = 0; i < m_jobs.size(); ++i)
        transfers.append({m_jobs.at(i).address, m_parts->partPath(i)});
    if (!m_parts->writeTransfers(CommandLines::transfersConfig(transfers)))
        return;
    m_shell = std::make_unique<Shell>();
    // A stream carries images or videos, never both: the bounds are the whole stream's.
    const bool videos = m_jobs.constFirst().video;
    m_shell->start(videos ? CommandLines::videoDownloadStream(m_parts->transfersPath(), oneAtATime)
                          : CommandLines::downloadStream(m_parts->transfersPath(), oneAtATime));
}

ImageStream::~ImageStream()
{
    // The curl goes before its folder, so that it cannot write there again.
    m_shell.reset();
    m_parts.reset();
}

void ImageStream::takeLine(const QByteArray &line)
{
    // "index status exit retry-after", the last possibly empty, or a date with spaces.
    const QList<QByteArray> words = line.split(' ');
    if (words.size() < 3)
        return;
    bool ok = false;
    const qsizetype index = words.at(0).toLongLong(&ok);
    // A bad or out-of-range index is ignored, and so is a repeat for an index that already ended,
    // so the first report for a job stands.
    if (!ok || index < 0 || index >= m_jobs.size() || m_endings.at(index))
        return;
    // The retry-after text is everything after the third space, since an HTTP date holds spaces of
    // its own: for "3 429 0 Wed, 21 Oct" the offset is 1+3+1+3 = 8, leaving "Wed, 21 Oct".
    const QByteArray retryAfter =
        line.mid(words.at(0).size() + words.at(1).size() + words.at(2).size() + 3);
    const Ending ending{words.at(1).toInt(), words.at(2).toInt(),
                        retryAfterSeconds(retryAfter, QDateTime::currentDateTimeUtc())};
    m_endings[index] = ending;
    if (isThrottling(ending.status))
        m_throttled = true;
}

void ImageStream::readEndings(bool wait)
{
    if (!m_shell || !m_shell->hasMoreLines())
        return;
    const QList<QByteArray> lines = m_shell->takeLines(wait);
    for (const QByteArray &line : lines)
        takeLine(line);
    // Several at once are for a server that does not mind them.
    if (m_throttled && !m_oneAtATime)
        stop();
}

std::optional<PhotoFetch::Result> ImageStream::collect(qsizetype index)
{
    while (!m_endings.at(index) && m_shell && m_shell->hasMoreLines())
        readEndings(true);
    // No ending was heard: nullopt when stop cut the stream short, otherwise a default Result
    // because the shell ran out of lines or never started.
    if (!m_endings.at(index)) {
        if (m_stopped)
            return std::nullopt;
        return PhotoFetch::Result{};
    }
    const Ending ending = *m_endings.at(index);
    if (isThrottling(ending.status))
        return PhotoFetch::Result{PhotoFetch::Outcome::Throttled, ending.retryAfterSeconds,
                                  ending.status, ending.exitCode, std::nullopt};
    const PhotoFetch::Job &job = m_jobs.at(index);
    const QString part = m_parts->partPath(index);
    const PhotoFetch::Result failed{PhotoFetch::Outcome::Failed, -1, ending.status, ending.exitCode,
                                    std::nullopt};
    if (!PhotoFetch::arrivedWhole(ending.status, ending.exitCode, part, job))
        return failed;
    // Written before the rename, so that a photo in place is always whole.
    const std::optional<bool> embedded = PhotoFetch::finishPart(part, job);
    // The part fails if it is known not to embed and is not an image of the named format, or if
    // putInPlace returns a non-empty failure.
    if ((embedded == false &&
         !PhotoFetch::holdsAnImage(part, job.formatByName ? QFileInfo(job.fileName).suffix()
                                                          : QString())) ||
        PartFile::putInPlace(part, job.folder + u'/' + job.fileName))
        return failed;
    PhotoFetch::dateFile(job);
    return PhotoFetch::Result{PhotoFetch::Outcome::Arrived, -1, ending.status, ending.exitCode,
                              embedded};
}

bool ImageStream::failedAlready(qsizetype index)
{
    readEndings(false);
    const std::optional<Ending> &ending = m_endings.at(index);
    // A 200 with exit code 0 is not counted here, even if collect later finds the part broken.
    return ending && !isThrottling(ending->status) &&
           (ending->status != 200 || ending->exitCode != 0);
}

void ImageStream::stop()
{
    // A second call returns at once, so stop may be called again from readEndings.
    if (m_stopped)
        return;
    m_stopped = true;
    // What ended before the stop stands.
    if (m_shell && m_shell->hasMoreLines()) {
        for (const QByteArray &line : m_shell->takeLines(false))
            takeLine(line);
    }
    m_shell.reset();
}
