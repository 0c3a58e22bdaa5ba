// SPDX-License-Identifier: MIT
#pragma once

#include "run/runoutcome.h"

#include <memory>
#include <QString>

class PhotoListing;
class RunView;
class SetFolder;

// What the user chose for a run besides the address.
struct RunOptions
{
    // The folder the set folder is made in: the user's desktop folder when empty.
    QString parentFolder;
    // Each photo's original, where the listing offers one (today's albums), saved into
    // the set folder's "original" in place of its large or medium image.
    bool originals = false;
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

    // Photos are downloaded only while this is true; a run sets it.
    bool largePhoto = false;
    // Read at the start of each run.
    RunOptions options;

    // The whole run behind "Get The Set!", for the address the view shows.
    RunOutcome getTheSet();

private:
    Failed checkTools() const;
    // Null when the address leads to no set; then why says why.
    std::unique_ptr<PhotoListing> listSet(const QString &pageAddress, Failure &why) const;
    // Fails when the set folder stopped taking photos.
    Failed fetchAll(PhotoListing &listing, const SetFolder &folder, RunOutcome &outcome);
    RunOutcome stoppedBeforeAnyPhoto();
    // Listed photos that stand in the set folder, whichever run saved them.
    static qsizetype photosInFolder(const PhotoListing &listing, const SetFolder &folder);
    void showBar(bool shown);
    void reportProgress(qsizetype done, qsizetype total);
    Failed writeReadme(const SetFolder &folder, const QString &report) const;
    // Shows the failure; what the run did before it stays in the outcome.
    RunOutcome fail(const Failure &failure, RunOutcome outcome = {});

    RunView &m_view;
};
