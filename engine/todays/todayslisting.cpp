// SPDX-License-Identifier: MIT
#include "todays/todayslisting.h"

#include "fetch/privatefolder.h"
#include "fetch/setfolder.h"
#include "run/runview.h"
#include "text/settext.h"
#include "todays/streamcalls.h"

#include <algorithm>
#include <QDir>
#include <utility>

namespace {

// One curl is given at most this many images: its list of transfers stays small
// whatever the album's size.
constexpr qsizetype ItemsPerStream = 1000;
// How far beyond the batch being taken the run looks: to begin the next curl before the
// last runs out, and for further items whose first try has already failed.
constexpr qsizetype ItemsAhead = 20;
// curl's code for a bound that ran out: the time, or a stall.
constexpr int TimedOut = 28;

QString statusPhrase(int status)
{
    switch (status) {
    case 400:
        return QStringLiteral(" Bad Request");
    case 401:
        return QStringLiteral(" Unauthorized");
    case 403:
        return QStringLiteral(" Forbidden");
    case 404:
        return QStringLiteral(" Not Found");
    case 410:
        return QStringLiteral(" Gone");
    case 429:
        return QStringLiteral(" Too Many Requests");
    case 500:
        return QStringLiteral(" Internal Server Error");
    case 502:
        return QStringLiteral(" Bad Gateway");
    case 503:
        return QStringLiteral(" Service Unavailable");
    case 504:
        return QStringLiteral(" Gateway Timeout");
    default:
        return {};
    }
}

// Why a try that ended so did not arrive, in the run's own words.
QString reasonOf(const PhotoFetch::Result &result, bool video)
{
    if (result.exitCode == TimedOut)
        return QStringLiteral("the service did not answer in time");
    if (result.status != 200 && result.status > 0)
        return QStringLiteral("the service answered ") + QString::number(result.status) +
               statusPhrase(result.status);
    if (result.status == 0)
        return QStringLiteral("the service did not answer");
    return video ? QStringLiteral("not a video") : QStringLiteral("not an image");
}

} // namespace

TodaysListing::TodaysListing(RunView &view, QString albumId, QList<ItemPlan> plans,
                             qsizetype albumCount, RetryBudget budget, AlbumRecord::Album album,
                             AlbumFacts albumFacts, bool embedFacts)
    : m_view(view), m_albumId(std::move(albumId)), m_plans(std::move(plans)),
      m_albumCount(albumCount), m_albumFacts(std::move(albumFacts)), m_factsUse{embedFacts},
      m_budget(budget), m_states(m_plans.size()), m_album(std::move(album))
{
    // The album's own words, where the service gave them, over what its page showed.
    if (!m_albumFacts.title.isEmpty())
        m_album.title = m_albumFacts.title;
    if (!m_albumFacts.ownerName.isEmpty())
        m_album.ownerName = m_albumFacts.ownerName;
    m_album.description = m_albumFacts.description;
    m_videoCount = std::count_if(m_plans.cbegin(), m_plans.cend(),
                                 [](const ItemPlan &plan) { return plan.isVideo; });
    m_album.videos = m_videoCount;
}

AlbumRecord::Item TodaysListing::recordItem(qsizetype index, Saved saved) const
{
    const ItemPlan &plan = m_plans.at(index);
    const ItemState &state = m_states.at(index);
    AlbumRecord::Item item;
    item.id = plan.id;
    item.media = plan.isVideo ? AlbumRecord::Media::Video : AlbumRecord::Media::Photo;
    item.title = plan.title;
    item.page = plan.page;
    item.facts = plan.facts;
    if (saved != Saved::Nothing && state.landed >= 0 && state.landed < plan.tries.size()) {
        const ItemPlan::Try &landed = plan.tries.at(state.landed);
        item.file = ItemPlan::fileOf(landed);
        item.size = landed.sizeKey;
        if (landed.pixels.isValid()) {
            item.width = landed.pixels.width();
            item.height = landed.pixels.height();
        }
    }
    item.reason = !plan.refusal.isEmpty() ? plan.refusal : state.reason;
    item.embedded = state.embedded;
    return item;
}

QString TodaysListing::videoInFolder(const SetFolder &folder, qsizetype item) const
{
    const QString id = m_plans.at(item).id;
    if (videoFileName(id, {}).isEmpty())
        return {};
    // The stream's address, and so the extension, is known only from a stream call: what
    // stands as <id>.<ext> and starts like a video was put there whole by an earlier run.
    const QDir videos(folder.video());
    const QStringList names =
        videos.entryList({id + QStringLiteral(".*")}, QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QString &name : names) {
        const PhotoFetch::Job job{{}, folder.video(), name, false, true};
        if (name.section(u'.', 0, 0) == id && PhotoFetch::alreadyThere(job))
            return name;
    }
    return {};
}

void TodaysListing::takeStreams(qsizetype item, const VideoStreams &streams)
{
    ItemPlan &plan = m_plans[item];
    ItemState &state = m_states[item];
    state.streamsKnown = true;
    if (!streams.ok) {
        state.reason = QStringLiteral("the stream call failed");
        return;
    }
    const std::optional<VideoStreams::Stream> best = streams.best(plan.id);
    if (!best) {
        state.reason = QStringLiteral("no stream offered");
        return;
    }
    plan.tries = {ItemPlan::videoTry(plan.id, best->type, best->address)};
}

void TodaysListing::resolveVideos(const SetFolder &folder, qsizetype first, qsizetype end)
{
    QList<qsizetype> calls;
    for (qsizetype item = first; item < end; ++item) {
        ItemPlan &plan = m_plans[item];
        ItemState &state = m_states[item];
        if (!plan.isVideo || state.streamsKnown || state.saved)
            continue;
        // Nothing is asked for a video an earlier run saved.
        if (const QString name = videoInFolder(folder, item); !name.isEmpty()) {
            plan.tries = {{{}, Saved::Video, name, false, {}, {}}};
            state.streamsKnown = true;
            state.landed = 0;
            state.saved = Saved::AlreadyThere;
            continue;
        }
        if (plan.streamCall.isEmpty()) {
            state.streamsKnown = true;
            state.reason = QStringLiteral("no stream offered");
            continue;
        }
        calls.append(item);
    }
    // A call that did not answer is asked again, as the listing's calls are.
    for (int retry = 0; !calls.isEmpty(); ++retry) {
        QStringList addresses;
        for (const qsizetype item : std::as_const(calls))
            addresses.append(m_plans.at(item).streamCall);
        const QList<std::optional<VideoStreams>> answers =
            StreamCalls::ask(addresses, PrivateFolder::location());
        QList<qsizetype> unanswered;
        for (qsizetype k = 0; k < calls.size(); ++k) {
            if (answers.at(k))
                takeStreams(calls.at(k), *answers.at(k));
            else
                unanswered.append(calls.at(k));
        }
        calls = unanswered;
        if (calls.isEmpty() || !RetryBudget::mayRetry(retry) ||
            !waitUnlessCancelled(RetryBudget::waitSeconds(retry, -1))) {
            for (const qsizetype item : std::as_const(calls)) {
                m_states[item].streamsKnown = true;
                m_states[item].reason = QStringLiteral("the stream call failed");
            }
            return;
        }
    }
}

PhotoFetch::Job TodaysListing::jobOf(qsizetype item, qsizetype attempt,
                                     const SetFolder &folder) const
{
    PhotoFetch::Job job = ItemPlan::jobOf(m_plans.at(item).tries.at(attempt), folder);
    job.facts = &m_plans.at(item).facts;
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
    // A given-up item's file in place was looked for when it was given up.
    if (m_firstGivenUp >= 0 && index >= m_firstGivenUp)
        return m_states.at(index).landed >= 0;
    if (m_plans.at(index).isVideo)
        return !videoInFolder(folder, index).isEmpty();
    return tryInFolder(folder, index) >= 0;
}

qsizetype TodaysListing::tryInFolder(const SetFolder &folder, qsizetype item) const
{
    const QList<ItemPlan::Try> &tries = m_plans.at(item).tries;
    const auto there =
        std::find_if(tries.cbegin(), tries.cend(), [&folder](const ItemPlan::Try &attempt) {
            return PhotoFetch::alreadyThere(ItemPlan::jobOf(attempt, folder));
        });
    return there == tries.cend() ? -1 : there - tries.cbegin();
}

void TodaysListing::noteWhatIsInFolder(const SetFolder &folder, qsizetype item)
{
    ItemPlan &plan = m_plans[item];
    ItemState &state = m_states[item];
    if (plan.isVideo) {
        const QString name = videoInFolder(folder, item);
        if (name.isEmpty())
            return;
        plan.tries = {{{}, Saved::Video, name, false, {}, {}}};
        state.landed = 0;
    } else {
        state.landed = tryInFolder(folder, item);
    }
}

bool TodaysListing::waitUnlessCancelled(int seconds)
{
    return m_budget.take(seconds) && m_view.waitUnlessCancelled(seconds);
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
    // Images and videos go through streams of their own: their bounds differ.
    QList<PhotoFetch::Job> jobs[2];
    QList<qsizetype> owners[2];
    for (const qsizetype item : items) {
        ItemState &state = m_states[item];
        const ItemPlan &plan = m_plans.at(item);
        // A video's one try is known once its batch made its stream call.
        if (plan.isVideo && !state.streamsKnown)
            continue;
        const QList<ItemPlan::Try> &tries = plan.tries;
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
            state.landed = state.attempt;
            continue;
        }
        jobs[job.video].append(job);
        owners[job.video].append(item);
    }
    for (int kind = 0; kind < 2; ++kind) {
        const QList<StreamPool::Ticket> tickets =
            m_streams.start(folder.path(), std::move(jobs[kind]), m_oneAtATime);
        for (qsizetype k = 0; k < tickets.size(); ++k)
            m_states[owners[kind].at(k)].ticket = tickets.at(k);
    }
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
                state.landed = state.attempt;
                state.embedded = result->embedded;
            } else if (result->outcome == PhotoFetch::Outcome::Throttled &&
                       RetryBudget::mayRetry(state.throttled)) {
                throttled.append(item);
                serverSeconds = qMax(serverSeconds, result->retryAfterSeconds);
                retry = qMin(retry, state.throttled);
            } else {
                state.reason = reasonOf(*result, m_plans.at(item).isVideo);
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
    if (!m_view.cancelSeen() && !m_budget.isSpent()) {
        resolveVideos(folder, first, end);
        fetchUntilSaved(folder, first, end);
    }
    QList<Saved> saved;
    for (qsizetype item = first; item < end; ++item) {
        ItemState &state = m_states[item];
        if (!state.saved && m_budget.isSpent())
            state.reason = QStringLiteral("waiting budget spent");
        saved.append(state.saved.value_or(Saved::Nothing));
        // Given up (a cancel, the budget): nothing more is fetched for it.
        dropTicket(item);
    }
    if (m_budget.isSpent()) {
        // What is under way for later items is dropped unfinished: nothing of it is kept.
        stopFetching();
        if (end < m_plans.size())
            m_firstGivenUp = end;
        // The record names the file of a given-up item that an earlier run left in place.
        for (qsizetype item = end; item < m_plans.size(); ++item)
            noteWhatIsInFolder(folder, item);
    }
    return saved;
}

void TodaysListing::stopFetching()
{
    for (ItemState &state : m_states)
        state.ticket.reset();
    m_streams.clear();
}
