// SPDX-License-Identifier: MIT
#include "run/setdownloader.h"

#include "classic/classicset.h"
#include "fetch/pagefetch.h"
#include "fetch/partfile.h"
#include "fetch/setfolder.h"
#include "run/photolisting.h"
#include "run/runview.h"
#include "shell/commandlines.h"
#include "shell/shell.h"
#include "text/serviceaddress.h"
#include "text/settext.h"
#include "text/textfields.h"
#include "todays/todaysalbum.h"

#include <QDir>
#include <QHash>

SetDownloader::SetDownloader(RunView &view) : m_view(view) {}

SetDownloader::~SetDownloader() = default;

Failed SetDownloader::checkTools() const
{
    Shell shell;
    shell.Execute(CommandLines::curlVersion());
    if (shell.Result().startsWith(QStringLiteral("curl ")))
        return {};
    return Failure{Failure::Cause::NoCurl, {}, {}};
}

namespace {

// What a page of the service that is no set or album is, as the user is told it.
Failure notAnAlbum(const QString &landedOn, const QString &typed)
{
    using Kind = ServiceAddress::PageKind;
    static const QHash<Kind, Failure::Cause> causes = {
        {Kind::Photo, Failure::Cause::PhotoPage},
        {Kind::Photostream, Failure::Cause::Photostream},
        {Kind::AlbumsList, Failure::Cause::AlbumsList},
        {Kind::Gallery, Failure::Cause::Gallery},
        {Kind::Group, Failure::Cause::Group},
        {Kind::Favorites, Failure::Cause::Favorites},
        {Kind::SignIn, Failure::Cause::SignInWall},
    };
    const auto cause = causes.constFind(ServiceAddress::kindOf(landedOn));
    if (cause == causes.constEnd())
        return Failure::noSet();
    return {*cause, typed, {}};
}

} // namespace

std::unique_ptr<PhotoListing> SetDownloader::listSet(const QString &pageAddress, Failure &why) const
{
    const ClassicSet set(m_view);
    const PageFetch pages(set.pagesJar());
    // Asked for once, whichever route reads it.
    const Landing landing = pages.fetch(pageAddress);
    if (landing.failure) {
        why = *landing.failure;
        return nullptr;
    }
    const QString photoLinks = set.photoLinksOf(landing);
    const QString setIdentifier = SetText::extractSet(photoLinks);
    if (setIdentifier.isEmpty()) {
        Failed failure;
        std::unique_ptr<PhotoListing> album =
            TodaysAlbum::list(landing, pages, m_view, options.originals, failure);
        if (!album)
            why = failure ? *failure : notAnAlbum(landing.address, pageAddress);
        return album;
    }
    // Whatever a page says, a run writes nowhere but one folder inside the parent folder.
    if (!SetText::isSetIdentifier(setIdentifier))
        return nullptr;
    return std::make_unique<ClassicListing>(set, setIdentifier,
                                            set.walkPages(photoLinks, landing.address), largePhoto);
}

void SetDownloader::showBar(bool shown)
{
    m_view.setBarVisible(shown);
    m_view.setBarEnabled(shown);
}

void SetDownloader::reportProgress(qsizetype done, qsizetype total)
{
    m_view.setBarValue(int(done * 100 / total));
    m_view.refreshWindow();
    m_view.refreshBar();
    m_view.refreshWindow();
    m_view.UpdateNow();
}

Failed SetDownloader::fetchAll(PhotoListing &listing, const SetFolder &folder, RunOutcome &outcome)
{
    const qsizetype total = listing.photoCount();
    const qsizetype step = listing.batchSize();
    outcome.listed = total;
    outcome.listingComplete = listing.isComplete();
    outcome.ending = RunOutcome::Ending::Finished;
    for (qsizetype first = 0; first < total; first += step) {
        const qsizetype n = qMin(step, total - first);
        const QList<PhotoListing::Saved> saved = listing.fetch(folder, first, n);
        outcome.savedLarge += saved.count(PhotoListing::Saved::Large);
        outcome.savedMedium += saved.count(PhotoListing::Saved::Medium);
        outcome.savedOriginal += saved.count(PhotoListing::Saved::Original);
        // A folder that takes nothing more would fail every photo after this one.
        if (saved.count(PhotoListing::Saved::Nothing) > 0) {
            if (Failed failed = SetFolder::checkWritable(folder.large()))
                return failed;
        }
        const qsizetype done = first + n;
        m_view.photosDone(done, total);
        if (done % 5 == 0)
            reportProgress(done, total);
        // The photos under way when the user cancelled are not counted.
        if (m_view.UserCancelled()) {
            outcome.ending = RunOutcome::Ending::Cancelled;
            break;
        }
        outcome.count += int(n);
        outcome.alreadyThere += saved.count(PhotoListing::Saved::AlreadyThere);
        for (qsizetype k = 0; k < n; ++k) {
            if (saved.value(k, PhotoListing::Saved::Nothing) == PhotoListing::Saved::Nothing)
                outcome.notDownloaded.append(
                    SetText::withoutPassword(listing.photoAddress(first + k)));
        }
        if (listing.firstGivenUp() >= 0) {
            // The servers made the run wait past its budget: the photos not asked for
            // are given up with it, and counted as not downloaded, but for those an
            // earlier run left in the folder.
            for (qsizetype i = done; i < total; ++i) {
                ++outcome.count;
                if (listing.isInFolder(folder, i))
                    ++outcome.alreadyThere;
                else
                    outcome.notDownloaded.append(SetText::withoutPassword(listing.photoAddress(i)));
            }
            break;
        }
    }
    return {};
}

Failed SetDownloader::writeReadme(const SetFolder &setFolder, const QString &report) const
{
    const QString folder = setFolder.path();
    const std::unique_ptr<QTemporaryFile> part = PartFile::create(folder);
    if (!part)
        return Failure::cannotWrite(folder);
    Shell shell;
    shell.Execute(CommandLines::writeLine(report, part->fileName()));
    // A full disk leaves a short file: the earlier report stays rather than that.
    if (shell.exitStatus() != 0)
        return Failure{Failure::Cause::CannotWrite, folder, SetText::lastClause(shell.Result())};
    return PartFile::putInPlace(*part, folder + QStringLiteral("/README.TXT"));
}

RunOutcome SetDownloader::fail(const Failure &failure, RunOutcome outcome)
{
    m_view.MsgBox(SetText::failureMessage(failure));
    outcome.ending = RunOutcome::Ending::Failed;
    outcome.failure = failure;
    return outcome;
}

RunOutcome SetDownloader::getTheSet()
{
    largePhoto = true;
    if (m_view.address().isEmpty())
        return fail(Failure::noSet());
    if (Failed failed = checkTools())
        return fail(*failed);
    if (Failed failed = ClassicSet::prepareCookieJars())
        return fail(*failed);

    // Pasted addresses often carry a stray space or line end, which curl refuses.
    Failure why = Failure::noSet();
    const std::unique_ptr<PhotoListing> listing = listSet(m_view.address().trimmed(), why);
    if (!listing)
        return fail(why);
    const QString setIdentifier = listing->setIdentifier();
    const SetFolder folder(options.parentFolder.isEmpty() ? SetFolder::desktop()
                                                          : options.parentFolder,
                           setIdentifier);
    if (Failed failed = folder.make(listing->savesOriginals()))
        return fail(*failed);

    RunOutcome outcome;
    outcome.folder = folder.path();
    showBar(true);
    const Failed unwritable = fetchAll(*listing, folder, outcome);
    listing->stopFetching();
    showBar(false);
    if (unwritable)
        return fail(*unwritable, outcome);

    const QString message = SetText::completionMessage(setIdentifier, outcome.count,
                                                       SetText::withoutPassword(m_view.address())) +
                            SetText::completionNotes(
                                outcome.alreadyThere, listing->note(), outcome.notDownloaded.size(),
                                outcome.ending == RunOutcome::Ending::Cancelled);
    if (Failed failed = writeReadme(folder, SetText::readme(message, outcome.notDownloaded)))
        return fail(*failed, outcome);
    m_view.Beep();
    m_view.showCompletion(message, outcome.folder);
    return outcome;
}
