// SPDX-License-Identifier: MIT
#pragma once

#include "fetch/partfolder.h"
#include "fetch/photofetch.h"

#include <memory>
#include <optional>
#include <QList>

class Shell;

// Downloads many images through one curl that keeps its connections open from the first
// to the last, and hears of each transfer as soon as it ends. Each image waits in a
// private folder until it is collected, and takes its photo's name only then, once it
// is seen to be whole and an image; what was never collected goes with the stream.
class ImageStream final
{
public:
    // Starts at once. The private folder is made in partsIn, which must be on the same
    // file system as the jobs' folders. Several transfers run at once unless oneAtATime;
    // then a server that asks to be asked later stops the stream at once.
    ImageStream(const QString &partsIn, QList<PhotoFetch::Job> jobs, bool oneAtATime);
    // Ends the curl, if it still runs, and removes every part file.
    ~ImageStream();
    ImageStream(const ImageStream &) = delete;
    ImageStream &operator=(const ImageStream &) = delete;

    // Waits for the job's transfer to end, then puts its image in place when it arrived.
    // Empty when the transfer never ended because the stream was stopped.
    std::optional<PhotoFetch::Result> collect(qsizetype index);
    // True when the job's transfer has ended without an image, as far as the stream
    // has heard without waiting (an answer that asked to wait later counts as neither).
    bool failedAlready(qsizetype index);
    // True once a server asked a transfer of this stream to be asked again later.
    bool wasThrottled() const { return m_throttled; }
    // Ends the curl: the transfers under way never end.
    void stop();
    bool isStopped() const { return m_stopped; }

private:
    struct Ending
    {
        int status = 0;
        int exitCode = -1;
        int retryAfterSeconds = -1;
    };

    void readEndings(bool wait);
    void takeLine(const QByteArray &line);

    QList<PhotoFetch::Job> m_jobs;
    QList<std::optional<Ending>> m_endings;
    std::unique_ptr<PartFolder> m_parts;
    std::unique_ptr<Shell> m_shell;
    bool m_oneAtATime;
    bool m_stopped = false;
    bool m_throttled = false;
};
