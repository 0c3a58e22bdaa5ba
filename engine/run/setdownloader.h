// SPDX-License-Identifier: MIT
#pragma once

#include "run/runoutcome.h"

#include <memory>
#include <optional>
#include <QList>
#include <QString>
#include <variant>

class PhotoListing;
class RunView;
class SetFolder;

// What the user chose for a run besides the address.
struct RunOptions
{
    // The folder the set folder is made in: the user's desktop folder when empty.
    QString parentFolder;
    // Each photo of today's albums in the largest size the service offers of it: its
    // original into the set folder's "original" where the owner allows it, else its
    // largest size above 1024 pixels into "large", else as without.
    bool largest = false;
    // Each saved JPEG, PNG and WebP of today's albums gets its item's title, description,
    // tags, owner, page, licence, date taken and place written into it, where the image
    // lacks them. Without, images stay byte for byte as the service sent them.
    bool embedMetadata = false;
};

// Downloads a whole photo set from its address into <desktop>/<set identifier>: lists
// its photos (the classic set pages first, today's album pages when they show no set),
// fetches those not already there with progress and cancel, and reports the count in
// README.TXT and a message. It reports through the RunView it is given.
class SetDownloader final
{
public:
    explicit SetDownloader(RunView &view);
    ~SetDownloader();
    SetDownloader(const SetDownloader &) = delete;
    SetDownloader &operator=(const SetDownloader &) = delete;

    // The whole run behind "Get The Set!", for the address the view shows.
    RunOutcome getTheSet(const RunOptions &options = {});

private:
    Failed checkTools() const;
    // The set's listing, or why the address leads to none.
    std::variant<std::unique_ptr<PhotoListing>, Failure> listSet(const QString &pageAddress,
                                                                 const RunOptions &options) const;
    // What became of each listed item, in order: none for one the run did not go
    // through, and why.
    struct ItemEnding
    {
        std::optional<int> saved;
        bool givenUp = false;
    };

    // Fails when the set folder stopped taking photos.
    Failed fetchAll(PhotoListing &listing, const SetFolder &folder, RunOutcome &outcome,
                    QList<ItemEnding> &endings);
    RunOutcome stoppedBeforeAnyPhoto();
    // Listed photos that stand in the set folder, whichever run saved them.
    static qsizetype photosInFolder(const PhotoListing &listing, const SetFolder &folder);
    void showBar(bool shown);
    void reportProgress(qsizetype done, qsizetype total);
    Failed writeReadme(const SetFolder &folder, const QString &report) const;
    Failed writeRecord(const PhotoListing &listing, const SetFolder &folder,
                       const RunOutcome &outcome, const QList<ItemEnding> &endings) const;
    // Shows the failure; what the run did before it stays in the outcome.
    RunOutcome fail(const Failure &failure, RunOutcome outcome = {});

    RunView &m_view;
};
