/*
 * Downloads images into part files created beside their destination and moves each into place only
 * once its transfer checks out. Both entry points create the part files, run a download command
 * line through Shell, and parse its printed reply. fetchOne expects one reply "status exit", while
 * fetchAll runs a single command for every job and reads one line per transfer, "index status exit
 * retry-after". resultOf judges each transfer: 429 or 503 means Throttled, and Arrived needs
 * status 200, exit code 0, an image-like file and a successful move. The part files are held by
 * unique_ptr until the function returns.
 */
#include "photofetch.h"

#include "imagesignature.h"
#include "partfile.h"
#include "shell.h"
#include "textfields.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <memory>

namespace PhotoFetch {

namespace {

bool putInPlace(QTemporaryFile &part, const Job &job)
{
    return PartFile::putInPlace(part, job.folder + u'/' + job.fileName);
}

bool isCleanOk(int status, int exitCode)
{
    return status == 200 && exitCode == 0;
}

// Throttling is checked first, so a 429 never reaches the file checks; 503 with retryAfter 30
// gives {Throttled, 30}. The && chain moves the part into place only after the status, exit code
// and content checks all pass.
Result resultOf(int status, int exitCode, int retryAfter, QTemporaryFile &part, const Job &job)
{
    if (status == 429 || status == 503)
        return {Outcome::Throttled, retryAfter};
    if (isCleanOk(status, exitCode) && holdsAnImage(part.fileName()) && putInPlace(part, job))
        return {Outcome::Arrived, -1};
    return {Outcome::Failed, -1};
}

// A reply field that is empty, not a whole number, or negative gives -1, meaning the server named
// no wait.
int retryAfterOf(const QString &text)
{
    bool ok = false;
    const int seconds = text.trimmed().toInt(&ok);
    return ok && seconds >= 0 ? seconds : -1;
}

} // namespace

bool holdsAnImage(const QString &path)
{
    QFile file(path);
    // The size is checked before opening, so a leftover of 4 bytes or fewer fails without being
    // read.
    if (QFileInfo(path).size() <= ArrivalThreshold || !file.open(QIODevice::ReadOnly))
        return false;
    return startsLikeAnImage(file.read(ImageSignatureBytes));
}

bool fetchOne(const Job &job, CommandLines::Scheme scheme)
{
    const std::unique_ptr<QTemporaryFile> part = PartFile::create(job.folder);
    if (!part)
        return false;
    Shell shell;
    shell.Execute(CommandLines::download(job.address, part->fileName(), scheme));
    const QStringList words = shell.Result().trimmed().split(u' ');
    // Any reply other than exactly two words counts as a failure. A throttled reply also just
    // returns false, since no retry-after is read here.
    if (words.size() != 2)
        return false;
    return resultOf(words.at(0).toInt(), words.at(1).toInt(), -1, *part, job).outcome ==
           Outcome::Arrived;
}

QList<Result> fetchAll(const QList<Job> &jobs, bool oneAtATime)
{
    QList<Result> results(jobs.size());
    std::vector<std::unique_ptr<QTemporaryFile>> parts;
    QList<CommandLines::Transfer> transfers;
    for (const Job &job : jobs) {
        parts.push_back(PartFile::create(job.folder));
        if (parts.back())
            transfers.append({job.address, parts.back()->fileName()});
    }
    // If any part file could not be created, nothing is downloaded and every result stays at its
    // default {Failed, -1}.
    if (transfers.size() != jobs.size())
        return results;

    Shell shell;
    shell.Execute(CommandLines::downloadAll(transfers, oneAtATime));
    // Results are placed by the index each line names, so a job no line mentions stays Failed, and
    // a later line for the same index overwrites an earlier one.
    for (const QString &line : Fields(shell.Result(), LineEnd)) {
        // "index status exit retry-after", the last possibly empty.
        const QStringList words = line.split(u' ');
        if (words.size() < 3)
            continue;
        bool ok = false;
        const int index = words.at(0).toInt(&ok);
        if (!ok || index < 0 || index >= jobs.size())
            continue;
        // words.value(3) yields an empty string when the fourth field is missing, which
        // retryAfterOf turns into -1.
        results[index] = resultOf(words.at(1).toInt(), words.at(2).toInt(),
                                  retryAfterOf(words.value(3)), *parts[size_t(index)],
                                  jobs.at(index));
    }
    return results;
}

} // namespace PhotoFetch
