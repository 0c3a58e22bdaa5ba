// SPDX-License-Identifier: MIT
#pragma once

#include "fetch/photofetch.h"
#include "run/photolisting.h"

#include <memory>
#include <optional>
#include <QList>
#include <QString>

class RunView;

// The photos of one of today's albums, fetched five at a time through one curl that
// keeps its connections open: the large size first, the listed smaller one for those
// whose large one did not arrive. A server that asks to slow down is waited for and
// then asked one photo at a time, within one waiting budget for the whole run.
class TodaysListing final : public PhotoListing
{
public:
    struct Photo
    {
        QString large;
        QString medium;
    };

    // What the whole run may spend waiting for servers that ask to be asked later.
    static constexpr int WaitBudgetSeconds = 600;

    TodaysListing(RunView &view, QString albumId, QList<Photo> photos, qsizetype albumCount,
                  int waitBudgetSeconds = WaitBudgetSeconds);

    QString setIdentifier() const override { return m_albumId; }
    qsizetype photoCount() const override { return m_photos.size(); }
    qsizetype batchSize() const override { return 5; }
    QList<Saved> fetch(qsizetype first, qsizetype count) override;
    QString photoAddress(qsizetype index) const override { return m_photos.at(index).large; }
    QString note() const override;
    bool isComplete() const override { return m_albumCount <= m_photos.size(); }
    qsizetype firstGivenUp() const override { return m_firstGivenUp; }
    // The user cancelled while the photos were listed: none is fetched.
    void cancelBeforeFetching() { m_cancelNoted = true; }

    // How long to wait before asking again after the given retry (0, 1, 2) when the
    // server named the wait (seconds, or -1 when it named none).
    static int retryWaitSeconds(int retry, int serverSeconds);

private:
    // Jobs for those of the photos whose address is an image of the service's; the
    // index of each job's photo goes into owners.
    QList<PhotoFetch::Job> jobsFor(const QList<qsizetype> &photos, bool large,
                                   QList<qsizetype> &owners) const;
    QList<qsizetype> indices(qsizetype first, qsizetype count) const;
    // The large images of photos first+1 to first+count, under way.
    struct LargeBatch
    {
        qsizetype first = -1;
        QList<qsizetype> owners;
        QList<PhotoFetch::Job> jobs;
        std::unique_ptr<PhotoFetch::Batch> downloads;
    };
    std::unique_ptr<LargeBatch> startLarge(qsizetype first, qsizetype count) const;
    // Which jobs arrived, asking again after the server's wait those it throttled;
    // firstResults, when given, are the first round's.
    QList<bool> fetchWithRetries(const QList<PhotoFetch::Job> &jobs,
                                 std::optional<QList<PhotoFetch::Result>> firstResults = {});
    bool waitUnlessCancelled(int seconds);

    RunView &m_view;
    QString m_albumId;
    QList<Photo> m_photos;
    qsizetype m_albumCount;
    bool m_oneAtATime = false;
    // The user cancelled during a wait: nothing more is asked of the server.
    bool m_cancelNoted = false;
    qint64 m_waitBudgetMs;
    bool m_budgetSpent = false;
    qsizetype m_firstGivenUp = -1;
    // The next batch's large images, fetched while this batch's are waited for.
    std::unique_ptr<LargeBatch> m_next;
};
