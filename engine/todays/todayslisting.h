// SPDX-License-Identifier: MIT
#pragma once

#include "fetch/imagestream.h"
#include "fetch/photofetch.h"
#include "run/photolisting.h"

#include <memory>
#include <optional>
#include <QList>
#include <QString>

class RunView;
class SetFolder;

// The photos of one of today's albums, taken five at a time but fetched through one curl
// that keeps its connections open from the first image to the last, running ahead of
// the batch being taken: the original first when asked for and offered, then the large
// size, then the listed smaller one, each for those whose better image did not arrive
// (through a second curl), and nothing for a photo an earlier run left in place. A
// server that asks to slow down is waited for and then asked one photo at a time, a
// batch at a time, within one waiting budget for the whole run.
class TodaysListing final : public PhotoListing
{
public:
    struct Photo
    {
        QString large;
        QString medium;
        // Where the owner allows downloads; may be empty.
        QString original;
    };

    // What the whole run may spend waiting for servers that ask to be asked later.
    static constexpr int WaitBudgetSeconds = 600;

    // With originals, a photo's original is tried before its large image.
    TodaysListing(RunView &view, QString albumId, QList<Photo> photos, qsizetype albumCount,
                  bool originals, int waitBudgetSeconds = WaitBudgetSeconds);

    QString setIdentifier() const override { return m_albumId; }
    qsizetype photoCount() const override { return m_photos.size(); }
    qsizetype batchSize() const override { return 5; }
    QList<Saved> fetch(const SetFolder &folder, qsizetype first, qsizetype count) override;
    QString photoAddress(qsizetype index) const override { return m_photos.at(index).large; }
    QString note() const override;
    bool isComplete() const override { return m_albumCount <= m_photos.size(); }
    bool savesOriginals() const override;
    qsizetype firstGivenUp() const override { return m_firstGivenUp; }
    bool isInFolder(const SetFolder &folder, qsizetype index) const override;
    // The user cancelled while the photos were listed: none is fetched.
    void cancelBeforeFetching() { m_cancelNoted = true; }

    // How long to wait before asking again after the given retry (0, 1, 2) when the
    // server named the wait (seconds, or -1 when it named none).
    static int retryWaitSeconds(int retry, int serverSeconds);

    void stopFetching() override;

private:
    // One of the images a photo may be saved as, and the answer it gives once there.
    struct Candidate
    {
        PhotoFetch::Job job;
        Saved size = Saved::Nothing;
    };
    // Where a photo stands in the run.
    struct PhotoState
    {
        // Which of its candidates is tried now.
        qsizetype candidate = 0;
        // How often the server asked that candidate to be asked later.
        int throttled = 0;
        // The stream fetching that candidate and its job there; null when none does.
        std::shared_ptr<ImageStream> stream;
        qsizetype job = -1;
        std::optional<Saved> saved;
    };

    // A photo's images whose addresses may be fetched, best first: its original when
    // asked for, large, medium.
    QList<Candidate> candidatesOf(const SetFolder &folder, qsizetype index) const;
    // Fetches photos first+1 to end until each is saved, or given up.
    void fetchUntilSaved(const SetFolder &folder, qsizetype first, qsizetype end);
    // Sees that each photo of the batch not yet saved has its candidate fetched.
    void dispatch(const SetFolder &folder, qsizetype first, qsizetype end);
    // The photos' candidates through one new stream; nothing for a candidate already in
    // place, which saves the photo as it is, nor for a photo with no candidate left.
    void startStream(const SetFolder &folder, const QList<qsizetype> &photos);
    // Stops every stream once a server asked one of them to slow down.
    void noteThrottling();
    // The photo's next candidate is tried from now on.
    void tryNextCandidate(qsizetype photo);
    bool waitUnlessCancelled(int seconds);

    RunView &m_view;
    QString m_albumId;
    QList<Photo> m_photos;
    qsizetype m_albumCount;
    bool m_originals;
    bool m_oneAtATime = false;
    // The user cancelled during a wait: nothing more is asked of the server.
    bool m_cancelNoted = false;
    qint64 m_waitBudgetMs;
    bool m_budgetSpent = false;
    qsizetype m_firstGivenUp = -1;
    QList<PhotoState> m_states;
    // The streams started; those gone are skipped.
    QList<std::weak_ptr<ImageStream>> m_streams;
};
