// SPDX-License-Identifier: MIT
#include "todays/todayslisting.h"

#include "fetch/setfolder.h"
#include "run/runview.h"
#include "text/settext.h"

#include <algorithm>
#include <QDeadlineTimer>
#include <QThread>
#include <utility>

namespace {

// One curl is given at most this many images: its list of transfers stays small
// whatever the album's size.
constexpr qsizetype ItemsPerStream = 1000;
// How far beyond the batch being taken the run looks: to begin the next curl before the
// last runs out, and for further items whose first try has already failed.
constexpr qsizetype ItemsAhead = 20;
// How often a wait looks for the cancel keystroke (and lets the window draw).
constexpr int WaitSliceMs = 50;

} // namespace

TodaysListing::TodaysListing(RunView &view, QString albumId, QList<AlbumItem> items,
                             QList<ItemPlan> plans, qsizetype albumCount, AlbumFacts album,
                             FactsUse factsUse, RetryBudget budget)
    : m_view(view), m_albumId(std::move(albumId)), m_items(std::move(items)),
      m_plans(std::move(plans)), m_albumCount(albumCount), m_albumFacts(std::move(album)),
      m_factsUse(factsUse), m_budget(budget), m_states(m_plans.size())
{
    Q_ASSERT(m_items.size() == m_plans.size());
}

PhotoFetch::Job TodaysListing::jobOf(qsizetype item, qsizetype attempt,
                                     const SetFolder &folder) const
{
    PhotoFetch::Job job = ItemPlan::jobOf(m_plans.at(item).tries.at(attempt), folder);
    job.facts = &m_items.at(item).facts;
    job.embedFacts = m_factsUse.embed;
    return job;
}

bool TodaysListing::savesOriginals() const
{
    return std::any_of(m_plans.cbegin(), m_plans.cend(), [](const ItemPlan &plan) {
        return std::any_of(plan.tries.cbegin(), plan.tries.cend(),
                           [](const ItemPlan::Try &t) { return t.counts == Saved::Original; });
    });
}

QString TodaysListing::note() const
{
    if (m_albumCount > m_plans.size())
        return SetText::shortListingSentence(m_plans.size(), m_albumCount);
    return {};
}

bool TodaysListing::isInFolder(const SetFolder &folder, qsizetype index) const
{
    const QList<ItemPlan::Try> &tries = m_plans.at(index).tries;
    return std::any_of(tries.cbegin(), tries.cend(), [&folder](const ItemPlan::Try &attempt) {
        return PhotoFetch::alreadyThere(ItemPlan::jobOf(attempt, folder));
    });
}

bool TodaysListing::waitUnlessCancelled(int seconds)
{
    if (!m_budget.take(seconds))
        return false;
    m_view.waitingForServer(seconds);
    const QDeadlineTimer deadline(qint64(seconds) * 1000);
    while (!deadline.hasExpired()) {
        if (m_view.cancelRequested())
            return false;
        QThread::msleep(qMin<qint64>(WaitSliceMs, qMax<qint64>(deadline.remainingTime(), 1)));
    }
    return true;
}

void TodaysListing::dropTicket(qsizetype item)
{
    ItemState &state = m_states[item];
    if (state.ticket)
        m_streams.drop(*state.ticket);
    state.ticket.reset();
}

void TodaysListing::tryNext(qsizetype item)
{
    dropTicket(item);
    ItemState &state = m_states[item];
    ++state.attempt;
    state.throttled = 0;
}

void TodaysListing::startStream(const SetFolder &folder, const QList<qsizetype> &items)
{
    QList<PhotoFetch::Job> jobs;
    QList<qsizetype> owners;
    for (const qsizetype item : items) {
        ItemState &state = m_states[item];
        const QList<ItemPlan::Try> &tries = m_plans.at(item).tries;
        if (state.attempt >= tries.size()) {
            state.saved = Saved::Nothing;
            continue;
        }
        // What an earlier run left in place ends the item: nothing more is fetched for it.
        const PhotoFetch::Job job = jobOf(item, state.attempt, folder);
        if (PhotoFetch::alreadyThere(job)) {
            // Dated as a file saved now would be; its bytes are left as they are.
            PhotoFetch::dateFile(job);
            state.saved = Saved::AlreadyThere;
            continue;
        }
        jobs.append(job);
        owners.append(item);
    }
    const QList<StreamPool::Ticket> tickets =
        m_streams.start(folder.path(), std::move(jobs), m_oneAtATime);
    for (qsizetype k = 0; k < tickets.size(); ++k)
        m_states[owners.at(k)].ticket = tickets.at(k);
}

void TodaysListing::dispatch(const SetFolder &folder, qsizetype first, qsizetype end)
{
    const auto waiting = [this](qsizetype item) {
        const ItemState &state = m_states.at(item);
        return !state.saved && !state.ticket;
    };
    if (m_oneAtATime) {
        // A server that asked to slow down is asked for this batch only, one image at a time.
        QList<qsizetype> items;
        for (qsizetype item = first; item < end; ++item) {
            if (waiting(item))
                items.append(item);
        }
        startStream(folder, items);
        return;
    }
    // First tries: the rest of the album, up to a bound, in one curl, begun a little ahead
    // so that the next curl is under way when this one runs out.
    const qsizetype ahead = qMin(m_plans.size(), end + ItemsAhead);
    for (qsizetype item = first; item < ahead; ++item) {
        if (!waiting(item) || m_states.at(item).attempt != 0)
            continue;
        QList<qsizetype> items;
        for (qsizetype next = item; next < m_plans.size() && items.size() < ItemsPerStream;
             ++next) {
            if (waiting(next) && m_states.at(next).attempt == 0)
                items.append(next);
        }
        startStream(folder, items);
        break;
    }
    // Later tries: this batch's, and with them those of the items a little further on
    // whose try has already failed, in a second curl.
    QList<qsizetype> items;
    for (qsizetype item = first; item < end; ++item) {
        if (waiting(item))
            items.append(item);
    }
    if (items.isEmpty())
        return;
    for (qsizetype item = end; item < ahead; ++item) {
        const ItemState &state = m_states.at(item);
        if (state.saved || !state.ticket || !m_streams.failedAlready(*state.ticket))
            continue;
        tryNext(item);
        items.append(item);
    }
    noteThrottling();
    startStream(folder, items);
}

void TodaysListing::noteThrottling()
{
    if (m_oneAtATime || !m_streams.wasThrottled())
        return;
    // A server that asked once to slow down is not asked several things at once again.
    m_oneAtATime = true;
    m_streams.stopAll();
}

void TodaysListing::fetchUntilSaved(const SetFolder &folder, qsizetype first, qsizetype end)
{
    for (;;) {
        dispatch(folder, first, end);
        QList<qsizetype> throttled;
        int serverSeconds = -1;
        int retry = RetryBudget::MaxRetries;
        bool allSaved = true;
        for (qsizetype item = first; item < end; ++item) {
            ItemState &state = m_states[item];
            if (state.saved)
                continue;
            allSaved = false;
            if (!state.ticket)
                continue;
            const std::optional<PhotoFetch::Result> result = m_streams.collect(*state.ticket);
            state.ticket.reset();
            noteThrottling();
            // Stopped before it ended: asked again.
            if (!result)
                continue;
            if (result->outcome == PhotoFetch::Outcome::Arrived) {
                state.saved = m_plans.at(item).tries.at(state.attempt).counts;
                state.embedded = result->embedded;
            } else if (result->outcome == PhotoFetch::Outcome::Throttled &&
                       RetryBudget::mayRetry(state.throttled)) {
                throttled.append(item);
                serverSeconds = qMax(serverSeconds, result->retryAfterSeconds);
                retry = qMin(retry, state.throttled);
            } else {
                tryNext(item);
            }
        }
        if (allSaved)
            return;
        if (!throttled.isEmpty()) {
            if (!waitUnlessCancelled(RetryBudget::waitSeconds(retry, serverSeconds)))
                return;
            for (const qsizetype item : throttled)
                ++m_states[item].throttled;
        }
    }
}

QList<PhotoListing::Saved> TodaysListing::fetch(const SetFolder &folder, qsizetype first,
                                                qsizetype count)
{
    const qsizetype end = qMin(first + count, m_plans.size());
    if (!m_view.cancelSeen() && !m_budget.isSpent())
        fetchUntilSaved(folder, first, end);
    QList<Saved> saved;
    for (qsizetype item = first; item < end; ++item) {
        saved.append(m_states.at(item).saved.value_or(Saved::Nothing));
        // Given up (a cancel, the budget): nothing more is fetched for it.
        dropTicket(item);
    }
    if (m_budget.isSpent()) {
        // What is under way for later items is dropped unfinished: nothing of it is kept.
        stopFetching();
        if (end < m_plans.size())
            m_firstGivenUp = end;
    }
    return saved;
}

void TodaysListing::stopFetching()
{
    for (ItemState &state : m_states)
        state.ticket.reset();
    m_streams.clear();
}
