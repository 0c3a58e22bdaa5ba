// SPDX-License-Identifier: MIT
#include "todays/todayslisting.h"

#include "fetch/setfolder.h"
#include "run/runview.h"
#include "text/serviceaddress.h"
#include "text/settext.h"

#include <algorithm>
#include <QDeadlineTimer>
#include <QThread>
#include <utility>

namespace {

constexpr int MaxRetries = 3;
constexpr int MaxWaitSeconds = 120;
// How often a wait looks for the cancel keystroke (and lets the window draw).
constexpr int WaitSliceMs = 50;

} // namespace

TodaysListing::TodaysListing(RunView &view, QString albumId, QList<Photo> photos,
                             qsizetype albumCount, bool originals, int waitBudgetSeconds)
    : m_view(view), m_albumId(std::move(albumId)), m_photos(std::move(photos)),
      m_albumCount(albumCount), m_originals(originals),
      m_waitBudgetMs(qint64(waitBudgetSeconds) * 1000)
{}

bool TodaysListing::savesOriginals() const
{
    return m_originals && std::any_of(m_photos.cbegin(), m_photos.cend(), [](const Photo &photo) {
               return !ServiceAddress::originalFileNameOf(photo.original).isEmpty();
           });
}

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

QList<TodaysListing::Candidate> TodaysListing::candidatesOf(const SetFolder &folder,
                                                            qsizetype index) const
{
    const Photo &photo = m_photos.at(index);
    QList<Candidate> candidates;
    // Saved under its own name, so that its format is kept; it must be of that format.
    const QString originalName = ServiceAddress::originalFileNameOf(photo.original);
    if (m_originals && !originalName.isEmpty())
        candidates.append(
            {{photo.original, folder.original(), originalName, true}, Saved::Original});
    const std::pair<QString, Saved> images[] = {{photo.large, Saved::Large},
                                                {photo.medium, Saved::Medium}};
    for (const auto &[address, size] : images) {
        // Anything else a reply or page names is skipped, never fetched.
        if (!ServiceAddress::isImageHttps(address))
            continue;
        const QString into = size == Saved::Large ? folder.large() : folder.medium();
        candidates.append(
            {{address, into, SetText::extractJPG(address) + QStringLiteral(".jpg")}, size});
    }
    return candidates;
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

QList<TodaysListing::Step> TodaysListing::firstSteps(qsizetype first, qsizetype count) const
{
    QList<Step> steps;
    for (qsizetype i = first; i < first + count && i < m_photos.size(); ++i)
        steps.append({i, 0});
    return steps;
}

std::unique_ptr<TodaysListing::Round>
TodaysListing::startRound(const SetFolder &folder, qsizetype first, const QList<Step> &steps) const
{
    auto round = std::make_unique<Round>();
    round->first = first;
    for (const Step &step : steps) {
        const QList<Candidate> candidates = candidatesOf(folder, step.photo);
        if (step.candidate >= candidates.size())
            continue;
        const Candidate &candidate = candidates.at(step.candidate);
        // What an earlier run left in place ends the photo: nothing more is fetched for it.
        if (PhotoFetch::alreadyThere(candidate.job)) {
            round->alreadyThere.append(step.photo);
            continue;
        }
        round->steps.append(step);
        round->sizes.append(candidate.size);
        round->jobs.append(candidate.job);
    }
    round->downloads = std::make_unique<PhotoFetch::Batch>(round->jobs, m_oneAtATime);
    return round;
}

QList<PhotoListing::Saved> TodaysListing::fetch(const SetFolder &folder, qsizetype first,
                                                qsizetype count)
{
    if (m_cancelNoted || m_budgetSpent)
        return QList<Saved>(firstSteps(first, count).size(), Saved::Nothing);
    std::unique_ptr<Round> round = m_next && m_next->first == first
                                       ? std::move(m_next)
                                       : startRound(folder, first, firstSteps(first, count));
    m_next.reset();
    // A new curl and new connections cost several round trips: the next batch's start
    // while this one's are waited for. A server that asked to slow down is spared it.
    const qsizetype next = first + count;
    if (!m_oneAtATime && next < m_photos.size())
        m_next =
            startRound(folder, next, firstSteps(next, qMin(batchSize(), m_photos.size() - next)));

    QList<Saved> saved(firstSteps(first, count).size(), Saved::Nothing);
    // Round after round, each photo whose image did not arrive tries its next one.
    for (;;) {
        for (const qsizetype photo : round->alreadyThere)
            saved[photo - first] = Saved::AlreadyThere;
        const QList<bool> arrived = fetchWithRetries(round->jobs, round->downloads->finish());
        QList<Step> again;
        for (qsizetype k = 0; k < round->steps.size(); ++k) {
            const Step &step = round->steps.at(k);
            if (arrived.at(k))
                saved[step.photo - first] = round->sizes.at(k);
            else
                again.append({step.photo, step.candidate + 1});
        }
        if (again.isEmpty() || m_cancelNoted || m_budgetSpent)
            break;
        round = startRound(folder, first, again);
    }
    if (m_budgetSpent) {
        // The next batch, asked for early, is dropped unfinished: nothing of it is kept.
        m_next.reset();
        if (first + count < m_photos.size())
            m_firstGivenUp = first + count;
    }
    return saved;
}
