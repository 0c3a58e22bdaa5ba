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
// One curl is given at most this many images: its list of transfers stays small
// whatever the album's size.
constexpr qsizetype PhotosPerStream = 1000;
// How far beyond the batch being taken the run looks: to begin the next curl before the
// last runs out, and for further photos whose first try has already failed.
constexpr qsizetype PhotosAhead = 20;
constexpr int MaxWaitSeconds = 120;
// How often a wait looks for the cancel keystroke (and lets the window draw).
constexpr int WaitSliceMs = 50;

} // namespace

TodaysListing::TodaysListing(RunView &view, QString albumId, QList<Photo> photos,
                             qsizetype albumCount, bool originals, int waitBudgetSeconds)
    : m_view(view), m_albumId(std::move(albumId)), m_photos(std::move(photos)),
      m_albumCount(albumCount), m_originals(originals),
      m_waitBudgetMs(qint64(waitBudgetSeconds) * 1000), m_states(m_photos.size())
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

bool TodaysListing::isInFolder(const SetFolder &folder, qsizetype index) const
{
    const QList<Candidate> candidates = candidatesOf(folder, index);
    return std::any_of(candidates.cbegin(), candidates.cend(), [](const Candidate &candidate) {
        return PhotoFetch::alreadyThere(candidate.job);
    });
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

void TodaysListing::tryNextCandidate(qsizetype photo)
{
    PhotoState &state = m_states[photo];
    ++state.candidate;
    state.throttled = 0;
    state.stream.reset();
}

void TodaysListing::startStream(const SetFolder &folder, const QList<qsizetype> &photos)
{
    QList<PhotoFetch::Job> jobs;
    QList<qsizetype> owners;
    for (const qsizetype photo : photos) {
        PhotoState &state = m_states[photo];
        const QList<Candidate> candidates = candidatesOf(folder, photo);
        if (state.candidate >= candidates.size()) {
            state.saved = Saved::Nothing;
            continue;
        }
        // What an earlier run left in place ends the photo: nothing more is fetched for it.
        const Candidate &candidate = candidates.at(state.candidate);
        if (PhotoFetch::alreadyThere(candidate.job)) {
            state.saved = Saved::AlreadyThere;
            continue;
        }
        jobs.append(candidate.job);
        owners.append(photo);
    }
    if (jobs.isEmpty())
        return;
    auto stream = std::make_shared<ImageStream>(folder.path(), jobs, m_oneAtATime);
    for (qsizetype k = 0; k < owners.size(); ++k) {
        m_states[owners.at(k)].stream = stream;
        m_states[owners.at(k)].job = k;
    }
    m_streams.removeIf([](const std::weak_ptr<ImageStream> &gone) { return gone.expired(); });
    m_streams.append(stream);
}

void TodaysListing::dispatch(const SetFolder &folder, qsizetype first, qsizetype end)
{
    const auto waiting = [this](qsizetype photo) {
        const PhotoState &state = m_states.at(photo);
        return !state.saved && !state.stream;
    };
    if (m_oneAtATime) {
        // A server that asked to slow down is asked for this batch only, one image at a time.
        QList<qsizetype> photos;
        for (qsizetype photo = first; photo < end; ++photo) {
            if (waiting(photo))
                photos.append(photo);
        }
        startStream(folder, photos);
        return;
    }
    // First tries: the rest of the album, up to a bound, in one curl, begun a little ahead
    // so that the next curl is under way when this one runs out.
    const qsizetype ahead = qMin(m_photos.size(), end + PhotosAhead);
    for (qsizetype photo = first; photo < ahead; ++photo) {
        if (!waiting(photo) || m_states.at(photo).candidate != 0)
            continue;
        QList<qsizetype> photos;
        for (qsizetype next = photo; next < m_photos.size() && photos.size() < PhotosPerStream;
             ++next) {
            if (waiting(next) && m_states.at(next).candidate == 0)
                photos.append(next);
        }
        startStream(folder, photos);
        break;
    }
    // Later tries: this batch's, and with them those of the photos a little further on
    // whose try has already failed, in a second curl.
    QList<qsizetype> photos;
    for (qsizetype photo = first; photo < end; ++photo) {
        if (waiting(photo))
            photos.append(photo);
    }
    if (photos.isEmpty())
        return;
    for (qsizetype photo = end; photo < ahead; ++photo) {
        PhotoState &state = m_states[photo];
        if (state.saved || !state.stream || !state.stream->failedAlready(state.job))
            continue;
        tryNextCandidate(photo);
        photos.append(photo);
    }
    noteThrottling();
    startStream(folder, photos);
}

void TodaysListing::noteThrottling()
{
    if (m_oneAtATime)
        return;
    const bool throttled =
        std::any_of(m_streams.cbegin(), m_streams.cend(), [](const std::weak_ptr<ImageStream> &s) {
            const std::shared_ptr<ImageStream> stream = s.lock();
            return stream && stream->wasThrottled();
        });
    if (!throttled)
        return;
    // A server that asked once to slow down is not asked several things at once again.
    m_oneAtATime = true;
    for (const std::weak_ptr<ImageStream> &s : std::as_const(m_streams)) {
        if (const std::shared_ptr<ImageStream> stream = s.lock())
            stream->stop();
    }
}

void TodaysListing::fetchUntilSaved(const SetFolder &folder, qsizetype first, qsizetype end)
{
    for (;;) {
        dispatch(folder, first, end);
        QList<qsizetype> throttled;
        int serverSeconds = -1;
        int retry = MaxRetries;
        bool allSaved = true;
        for (qsizetype photo = first; photo < end; ++photo) {
            PhotoState &state = m_states[photo];
            if (state.saved)
                continue;
            allSaved = false;
            if (!state.stream)
                continue;
            const std::optional<PhotoFetch::Result> result = state.stream->collect(state.job);
            noteThrottling();
            state.stream.reset();
            // Stopped before it ended: asked again.
            if (!result)
                continue;
            if (result->outcome == PhotoFetch::Outcome::Arrived) {
                state.saved = candidatesOf(folder, photo).at(state.candidate).size;
            } else if (result->outcome == PhotoFetch::Outcome::Throttled &&
                       state.throttled < MaxRetries) {
                throttled.append(photo);
                serverSeconds = qMax(serverSeconds, result->retryAfterSeconds);
                retry = qMin(retry, state.throttled);
            } else {
                tryNextCandidate(photo);
            }
        }
        if (allSaved)
            return;
        if (!throttled.isEmpty()) {
            if (!waitUnlessCancelled(retryWaitSeconds(retry, serverSeconds)))
                return;
            for (const qsizetype photo : throttled)
                ++m_states[photo].throttled;
        }
    }
}

QList<PhotoListing::Saved> TodaysListing::fetch(const SetFolder &folder, qsizetype first,
                                                qsizetype count)
{
    const qsizetype end = qMin(first + count, m_photos.size());
    if (!m_cancelNoted && !m_budgetSpent)
        fetchUntilSaved(folder, first, end);
    QList<Saved> saved;
    for (qsizetype photo = first; photo < end; ++photo) {
        saved.append(m_states.at(photo).saved.value_or(Saved::Nothing));
        // Given up (a cancel, the budget): nothing more is fetched for it.
        m_states[photo].stream.reset();
    }
    if (m_budgetSpent) {
        // What is under way for later photos is dropped unfinished: nothing of it is kept.
        stopFetching();
        if (end < m_photos.size())
            m_firstGivenUp = end;
    }
    return saved;
}

void TodaysListing::stopFetching()
{
    for (PhotoState &state : m_states)
        state.stream.reset();
    m_streams.clear();
}
