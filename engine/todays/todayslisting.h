// SPDX-License-Identifier: MIT
#pragma once

#include "fetch/photofetch.h"
#include "fetch/retrybudget.h"
#include "fetch/streampool.h"
#include "metadata/albumfacts.h"
#include "run/photolisting.h"
#include "todays/albumitem.h"
#include "todays/itemplan.h"

#include <optional>
#include <QList>
#include <QString>

class RunView;
class SetFolder;

// Schedules the fetches of one of today's albums, whose items' plans the listing worked
// out. The run takes the items in batches, but the first try of each goes through one
// curl that keeps its connections open from the first image to the last, running ahead
// of the batch being taken; later tries, for items whose better image did not arrive, go
// through a second curl. Nothing is fetched for an item an earlier run left in place. A
// server that asks to slow down is waited for within the run's retry budget, and from
// then on asked one image at a time, a batch at a time.
class TodaysListing final : public PhotoListing
{
public:
    // What the run was asked to do with the items' facts besides dating the files.
    struct FactsUse
    {
        // Each saved JPEG, PNG and WebP gets its item's facts written into it.
        bool embed = false;
    };

    // plans are the items' own, one an item, in order.
    TodaysListing(RunView &view, QString albumId, QList<AlbumItem> items, QList<ItemPlan> plans,
                  qsizetype albumCount, AlbumFacts album, FactsUse factsUse,
                  RetryBudget budget = RetryBudget());

    // The item as the listing named it, its facts included.
    const AlbumItem &item(qsizetype index) const { return m_items.at(index); }
    // The album's own title, description and owner, as far as the service told.
    const AlbumFacts &albumFacts() const { return m_albumFacts; }
    // Whether the item's facts went into its saved image: none unless they were to go
    // into an image saved by this run.
    std::optional<bool> embedded(qsizetype index) const { return m_states.at(index).embedded; }

    QString setIdentifier() const override { return m_albumId; }
    qsizetype photoCount() const override { return m_plans.size(); }
    qsizetype batchSize() const override { return 5; }
    QList<Saved> fetch(const SetFolder &folder, qsizetype first, qsizetype count) override;
    QString photoAddress(qsizetype index) const override { return m_plans.at(index).shownAs; }
    QString note() const override;
    bool isComplete() const override { return m_albumCount <= m_plans.size(); }
    bool savesOriginals() const override;
    qsizetype firstGivenUp() const override { return m_firstGivenUp; }
    bool isInFolder(const SetFolder &folder, qsizetype index) const override;
    void stopFetching() override;

private:
    // Where an item stands in the run.
    struct ItemState
    {
        // Which of its plan's tries is under way or next.
        qsizetype attempt = 0;
        // How often the server asked that try to be asked later.
        int throttled = 0;
        // The stream's job fetching that try; none when none does.
        std::optional<StreamPool::Ticket> ticket;
        std::optional<Saved> saved;
        std::optional<bool> embedded;
    };

    // Fetches items first+1 to end until each is saved, or given up.
    void fetchUntilSaved(const SetFolder &folder, qsizetype first, qsizetype end);
    // Sees that each item of the batch not yet saved has its try fetched.
    void dispatch(const SetFolder &folder, qsizetype first, qsizetype end);
    // The items' tries through one new stream; nothing for a try already in place, which
    // saves the item as it is, nor for an item with no try left.
    void startStream(const SetFolder &folder, const QList<qsizetype> &items);
    // Stops every stream once a server asked one of them to slow down.
    void noteThrottling();
    // The item's next try is the one fetched from now on.
    void tryNext(qsizetype item);
    void dropTicket(qsizetype item);
    // The try of the item as a job into the folder, carrying the item's facts.
    PhotoFetch::Job jobOf(qsizetype item, qsizetype attempt, const SetFolder &folder) const;
    bool waitUnlessCancelled(int seconds);

    RunView &m_view;
    QString m_albumId;
    // Never changed once made: the jobs point at the items' facts.
    const QList<AlbumItem> m_items;
    QList<ItemPlan> m_plans;
    qsizetype m_albumCount;
    AlbumFacts m_albumFacts;
    FactsUse m_factsUse;
    RetryBudget m_budget;
    bool m_oneAtATime = false;
    qsizetype m_firstGivenUp = -1;
    QList<ItemState> m_states;
    StreamPool m_streams;
};
