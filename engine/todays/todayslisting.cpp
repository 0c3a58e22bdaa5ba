// SPDX-License-Identifier: MIT
#include "todays/todayslisting.h"

#include "fetch/setfolder.h"
#include "run/runview.h"
#include "text/serviceaddress.h"
#include "text/settext.h"

#include <QDeadlineTimer>
#include <QThread>

namespace {

constexpr int MaxRetries = 3;
constexpr int MaxWaitSeconds = 120;
// How often a wait looks for the cancel keystroke (and lets the window draw).
constexpr int WaitSliceMs = 50;

} // namespace

TodaysListing::TodaysListing(RunView &view, QString albumId, QList<Photo> photos,
                             qsizetype albumCount, int waitBudgetSeconds)
    : m_view(view), m_albumId(std::move(albumId)), m_photos(std::move(photos)),
      m_albumCount(albumCount), m_waitBudgetMs(qint64(waitBudgetSeconds) * 1000)
{}

QString TodaysListing::note() const
{
    if (m_albumCount > m_photos.size())
        return SetText::shortListingSentence(m_photos.size(), m_albumCount);
    return {};
}

int TodaysListing::retryWaitSeconds(int retry, int serverSeconds)
{
    if (serverSeconds >= 0)
        return qMin(serverSeconds, MaxWaitSeconds);
    return 2 << retry;
}

QList<PhotoFetch::Job> TodaysListing::jobsFor(const QList<qsizetype> &photos, bool large,
                                              QList<qsizetype> &owners) const
{
    QList<PhotoFetch::Job> jobs;
    const QString folder = large ? SetFolder::large(m_albumId) : SetFolder::medium(m_albumId);
    for (const qsizetype index : photos) {
        const QString &address = large ? m_photos.at(index).large : m_photos.at(index).medium;
        // Anything else a reply or page names is skipped, never fetched.
        if (!ServiceAddress::isImageHttps(address))
            continue;
        jobs.append({address, folder, SetText::extractJPG(address) + QStringLiteral(".jpg")});
        owners.append(index);
    }
    return jobs;
}

bool TodaysListing::waitUnlessCancelled(int seconds)
{
    // A wait that does not fit in what is left of the budget is not begun: a server
    // that keeps saying "later" decides nothing about how long the run lasts.
    const qint64 waitMs = qint64(seconds) * 1000;
    if (waitMs > m_waitBudgetMs) {
        m_budgetSpent = true;
        return false;
    }
    m_waitBudgetMs -= waitMs;
    m_view.waitingForServer(seconds);
    const QDeadlineTimer deadline(waitMs);
    while (!deadline.hasExpired()) {
        if (m_view.UserCancelled()) {
            m_cancelNoted = true;
            return false;
        }
        QThread::msleep(qMin<qint64>(WaitSliceMs, qMax<qint64>(deadline.remainingTime(), 1)));
    }
    return true;
}

QList<bool> TodaysListing::fetchWithRetries(const QList<PhotoFetch::Job> &jobs,
                                            std::optional<QList<PhotoFetch::Result>> firstResults)
{
    QList<bool> arrived(jobs.size(), false);
    QList<qsizetype> pending;
    for (qsizetype i = 0; i < jobs.size(); ++i)
        pending.append(i);

    for (int retry = 0; !pending.isEmpty(); ++retry) {
        QList<PhotoFetch::Job> batch;
        for (const qsizetype i : pending)
            batch.append(jobs.at(i));
        const QList<PhotoFetch::Result> results =
            retry == 0 && firstResults ? *firstResults : PhotoFetch::fetchAll(batch, m_oneAtATime);

        QList<qsizetype> throttled;
        int serverSeconds = -1;
        for (qsizetype k = 0; k < results.size(); ++k) {
            const PhotoFetch::Result &result = results.at(k);
            arrived[pending.at(k)] = result.outcome == PhotoFetch::Outcome::Arrived;
            if (result.outcome == PhotoFetch::Outcome::Throttled) {
                throttled.append(pending.at(k));
                serverSeconds = qMax(serverSeconds, result.retryAfterSeconds);
            }
        }
        if (throttled.isEmpty())
            break;
        // A server that asked once to slow down is not asked several things at once again.
        m_oneAtATime = true;
        if (retry == MaxRetries || !waitUnlessCancelled(retryWaitSeconds(retry, serverSeconds)))
            break;
        pending = throttled;
    }
    return arrived;
}

QList<qsizetype> TodaysListing::indices(qsizetype first, qsizetype count) const
{
    QList<qsizetype> photos;
    for (qsizetype i = first; i < first + count && i < m_photos.size(); ++i)
        photos.append(i);
    return photos;
}

std::unique_ptr<TodaysListing::LargeBatch> TodaysListing::startLarge(qsizetype first,
                                                                     qsizetype count) const
{
    auto batch = std::make_unique<LargeBatch>();
    batch->first = first;
    batch->jobs = jobsFor(indices(first, count), true, batch->owners);
    batch->downloads = std::make_unique<PhotoFetch::Batch>(batch->jobs, m_oneAtATime);
    return batch;
}

QList<PhotoListing::Saved> TodaysListing::fetch(qsizetype first, qsizetype count)
{
    if (m_cancelNoted || m_budgetSpent)
        return QList<Saved>(indices(first, count).size(), Saved::Nothing);
    std::unique_ptr<LargeBatch> current =
        m_next && m_next->first == first ? std::move(m_next) : startLarge(first, count);
    m_next.reset();
    // A new curl and new connections cost several round trips: the next batch's start
    // while this one's are waited for. A server that asked to slow down is spared it.
    const qsizetype next = first + count;
    if (!m_oneAtATime && next < m_photos.size())
        m_next = startLarge(next, qMin(batchSize(), m_photos.size() - next));

    const QList<bool> largeArrived = fetchWithRetries(current->jobs, current->downloads->finish());
    const QList<qsizetype> photos = indices(first, count);
    QList<Saved> saved(photos.size(), Saved::Nothing);
    QList<qsizetype> needMedium = photos;
    for (qsizetype k = 0; k < current->owners.size(); ++k) {
        if (largeArrived.at(k)) {
            saved[current->owners.at(k) - first] = Saved::Large;
            needMedium.removeOne(current->owners.at(k));
        }
    }
    if (!needMedium.isEmpty() && !m_cancelNoted && !m_budgetSpent) {
        QList<qsizetype> mediumOwners;
        const QList<bool> mediumArrived =
            fetchWithRetries(jobsFor(needMedium, false, mediumOwners));
        for (qsizetype k = 0; k < mediumOwners.size(); ++k) {
            if (mediumArrived.at(k))
                saved[mediumOwners.at(k) - first] = Saved::Medium;
        }
    }
    if (m_budgetSpent) {
        // The next batch, asked for early, is dropped unfinished: nothing of it is kept.
        m_next.reset();
        if (first + count < m_photos.size())
            m_firstGivenUp = first + count;
    }
    return saved;
}
