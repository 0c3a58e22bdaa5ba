// SPDX-License-Identifier: MIT
#include "fetch/streampool.h"

// An empty job list starts no stream and spends no key. Otherwise each call takes a fresh key,
// since m_nextKey only grows, and held starts at the job count. Three jobs under key 2 give the
// tickets {2,0}, {2,1} and {2,2}.
QList<StreamPool::Ticket> StreamPool::start(const QString &partsIn, QList<PhotoFetch::Job> jobs,
                                            bool oneAtATime)
{
    QList<Ticket> tickets;
    if (jobs.isEmpty())
        return tickets;
    const int key = m_nextKey++;
    const qsizetype count = jobs.size();
    m_streams[key] = {std::make_unique<ImageStream>(partsIn, std::move(jobs), oneAtATime), count};
    for (qsizetype job = 0; job < count; ++job)
        tickets.append({key, job});
    return tickets;
}

ImageStream *StreamPool::streamOf(Ticket ticket)
{
    const auto found = m_streams.find(ticket.stream);
    return found == m_streams.end() ? nullptr : found->second.stream.get();
}

std::optional<PhotoFetch::Result> StreamPool::collect(Ticket ticket)
{
    ImageStream *stream = streamOf(ticket);
    if (!stream)
        return std::nullopt;
    std::optional<PhotoFetch::Result> result = stream->collect(ticket.job);
    // The throttle flag is read before drop, because dropping the last ticket erases the entry and
    // destroys the stream.
    m_throttled = m_throttled || stream->wasThrottled();
    drop(ticket);
    return result;
}

bool StreamPool::failedAlready(Ticket ticket)
{
    ImageStream *stream = streamOf(ticket);
    return stream && stream->failedAlready(ticket.job);
}

void StreamPool::drop(Ticket ticket)
{
    const auto found = m_streams.find(ticket.stream);
    if (found == m_streams.end())
        return;
    // When held reaches zero the entry is erased and its ImageStream destroyed; a later ticket of
    // that key finds nothing and is ignored.
    if (--found->second.held <= 0)
        m_streams.erase(found);
}

bool StreamPool::wasThrottled()
{
    // m_throttled only ever turns on, so a throttle seen by a stream already erased still counts.
    for (const auto &[key, entry] : m_streams)
        m_throttled = m_throttled || entry.stream->wasThrottled();
    return m_throttled;
}

void StreamPool::stopAll()
{
    for (const auto &[key, entry] : m_streams)
        entry.stream->stop();
}
