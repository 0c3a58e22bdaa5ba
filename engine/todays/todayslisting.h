// SPDX-License-Identifier: MIT
#pragma once

#include "fetch/photofetch.h"
#include "fetch/retrybudget.h"
#include "fetch/streampool.h"
#include "metadata/albumfacts.h"
#include "run/photolisting.h"
#include "todays/albumitem.h"
#include "todays/itemplan.h"
#include "todays/videostreams.h"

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

    // The album's own facts, where the listing gave them, go into its record; with
    // embedFacts, each saved JPEG, PNG and WebP gets its item's facts written into it.
    TodaysListing(RunView &view, QString albumId, QList<ItemPlan> plans, qsizetype albumCount,
                  RetryBudget budget = RetryBudget(), AlbumRecord::Album album = {},
                  AlbumFacts albumFacts = {}, bool embedFacts = false);

    // The item as the listing named it, its facts included.
    const ItemPlan &item(qsizetype index) const { return m_plans.at(index); }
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
    qsizetype videoCount() const override { return m_videoCount; }
    bool isVideo(qsizetype index) const override { return m_plans.at(index).isVideo; }
    bool savesVideos() const override { return m_videoCount > 0; }
    AlbumRecord::Album recordAlbum() const override { return m_album; }
    AlbumRecord::Item recordItem(qsizetype index, Saved saved) const override;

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
        // A video whose stream call was made, or found in the folder without one.
        bool streamsKnown = false;
        // The try in the folder once saved; -1 while none is.
        qsizetype landed = -1;
        // Why the last try did not arrive.
        QString reason;
        std::optional<bool> embedded;
    };

    // The videos of the batch: each found in the folder, else its stream call made (side
    // by side, again for those that did not answer) and its best stream made its one try.
    void resolveVideos(const SetFolder &folder, qsizetype first, qsizetype end);
    void takeStreams(qsizetype item, const VideoStreams &streams);
    // The name of the video's file "<id>.<ext>" an earlier run left in "video", which
    // starts like a video; empty when there is none.
    QString videoInFolder(const SetFolder &folder, qsizetype item) const;
    // Which of the photo's tries an earlier run left in place; -1 when none.
    qsizetype tryInFolder(const SetFolder &folder, qsizetype item) const;
    // Of an item given up: which file of it is in place, for its record.
    void noteWhatIsInFolder(const SetFolder &folder, qsizetype item);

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
    QList<ItemPlan> m_plans;
    qsizetype m_albumCount;
    AlbumFacts m_albumFacts;
    FactsUse m_factsUse;
    RetryBudget m_budget;
    bool m_oneAtATime = false;
    qsizetype m_firstGivenUp = -1;
    QList<ItemState> m_states;
    StreamPool m_streams;
    qsizetype m_videoCount = 0;
    AlbumRecord::Album m_album;
};
