// SPDX-License-Identifier: MIT
#pragma once

#include "fetch/photofetch.h"
#include "run/photolisting.h"

#include <memory>
#include <optional>
#include <QList>
#include <QString>

class RunView;
class SetFolder;

// The photos of one of today's albums, fetched five at a time through one curl that
// keeps its connections open: the original first when asked for and offered, then the
// large size, then the listed smaller one, each for those whose better image did not
// arrive, and nothing for a photo an earlier run left in place. A server that asks to
// slow down is waited for and then asked one photo at a time, within one waiting budget
// for the whole run.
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
    // The user cancelled while the photos were listed: none is fetched.
    void cancelBeforeFetching() { m_cancelNoted = true; }

    // How long to wait before asking again after the given retry (0, 1, 2) when the
    // server named the wait (seconds, or -1 when it named none).
    static int retryWaitSeconds(int retry, int serverSeconds);

private:
    // One of the images a photo may be saved as, and the answer it gives once there.
    struct Candidate
    {
        PhotoFetch::Job job;
        Saved size = Saved::Nothing;
    };
    // A photo's images whose addresses may be fetched, best first: its original when
    // asked for, large, medium.
    QList<Candidate> candidatesOf(const SetFolder &folder, qsizetype index) const;
    // A photo and which of its candidates to try.
    struct Step
    {
        qsizetype photo = 0;
        qsizetype candidate = 0;
    };
    QList<Step> firstSteps(qsizetype first, qsizetype count) const;
    // The downloads of one round for the batch starting at photo first+1, under way:
    // each step's candidate, unless it is already in place.
    struct Round
    {
        qsizetype first = -1;
        QList<Step> steps;
        QList<Saved> sizes;
        QList<PhotoFetch::Job> jobs;
        QList<qsizetype> alreadyThere;
        std::unique_ptr<PhotoFetch::Batch> downloads;
    };
    std::unique_ptr<Round> startRound(const SetFolder &folder, qsizetype first,
                                      const QList<Step> &steps) const;
    // Which jobs arrived, asking again after the server's wait those it throttled;
    // firstResults, when given, are the first round's.
    QList<bool> fetchWithRetries(const QList<PhotoFetch::Job> &jobs,
                                 std::optional<QList<PhotoFetch::Result>> firstResults = {});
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
    // The next batch's first round, fetched while this batch's are waited for.
    std::unique_ptr<Round> m_next;
};
