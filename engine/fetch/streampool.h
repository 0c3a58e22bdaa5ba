// SPDX-License-Identifier: MIT
#pragma once

#include "fetch/imagestream.h"
#include "fetch/photofetch.h"

#include <map>
#include <memory>
#include <optional>
#include <QList>

// The image streams a run has under way, owned here. Each job is held by a ticket; a
// stream ends (its curl stopped, its part files removed) once every ticket of it is
// collected or dropped.
class StreamPool final
{
public:
    // One job of one stream.
    struct Ticket
    {
        int stream = -1;
        qsizetype job = -1;
    };

    StreamPool() = default;
    StreamPool(const StreamPool &) = delete;
    StreamPool &operator=(const StreamPool &) = delete;

    // Starts one stream for the jobs (see ImageStream); one ticket a job, in order.
    QList<Ticket> start(const QString &partsIn, QList<PhotoFetch::Job> jobs, bool oneAtATime);
    // Waits for the job to end and puts its image in place (ImageStream::collect); the
    // ticket is spent.
    std::optional<PhotoFetch::Result> collect(Ticket ticket);
    // ImageStream::failedAlready for the ticket's job.
    bool failedAlready(Ticket ticket);
    // The job is wanted no more.
    void drop(Ticket ticket);
    // True once a server asked a stream of the pool to be asked again later.
    bool wasThrottled();
    // Stops every stream: the transfers under way never end.
    void stopAll();
    // Ends every stream.
    void clear() { m_streams.clear(); }
    qsizetype streamCount() const { return qsizetype(m_streams.size()); }

private:
    struct Entry
    {
        std::unique_ptr<ImageStream> stream;
        // Tickets neither collected nor dropped.
        qsizetype held = 0;
    };

    ImageStream *streamOf(Ticket ticket);

    std::map<int, Entry> m_streams;
    int m_nextKey = 0;
    bool m_throttled = false;
};
