// SPDX-License-Identifier: MIT
#include "run/setdownloader.h"

#include "classic/classicset.h"
#include "fetch/partfile.h"
#include "fetch/setfolder.h"
#include "run/photolisting.h"
#include "run/runview.h"
#include "shell/commandlines.h"
#include "shell/shell.h"
#include "text/outsidetext.h"
#include "text/settext.h"
#include "text/textfields.h"
#include "todays/todaysalbum.h"

#include <cerrno>
#include <cstring>
#include <QDir>
#include <sys/resource.h>

namespace {

// A listed address as README.TXT and the boxes show it: one line, no password.
QString shownAddress(const QString &address)
{
    return OutsideText::address(SetText::withoutPassword(address));
}

// A write past the process's file size limit would end the application (SIGXFSZ)
// rather than fail: such a report is refused with the system's words beforehand.
bool fitsFileSizeLimit(qsizetype bytes)
{
    rlimit limit{};
    return ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
           rlim_t(bytes) <= limit.rlim_cur;
}

} // namespace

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

std::variant<std::unique_ptr<PhotoListing>, Failure>
SetDownloader::listSet(const QString &pageAddress, const RunOptions &options) const
{
    const ClassicSet set(m_view);
    const ClassicSet::FirstPage firstPage = set.openFirstPage(pageAddress);
    const QString &photoLinks = firstPage.photoLinks;
    const QString setIdentifier = SetText::extractSet(photoLinks);
    if (setIdentifier.isEmpty()) {
        Failed failure;
        const TodaysAlbum::FetchedPage fetched{firstPage.address, firstPage.status,
                                               firstPage.body ? firstPage.body->fileName()
                                                              : QString()};
        std::unique_ptr<PhotoListing> album =
            TodaysAlbum::list(pageAddress, m_view, set.pagesJar(), options.largest, failure,
                              fetched, options.embedMetadata);
        if (album)
            return album;
        return failure.value_or(Failure::noSet());
    }
    // Whatever a page says, a run writes nowhere but one folder named by digits.
    if (!SetText::isSetIdentifier(setIdentifier))
        return Failure::noSet();
    // Every run downloads: the photo fetch's largePhoto is always on.
    return std::make_unique<ClassicListing>(set, setIdentifier,
                                            set.walkPages(photoLinks, pageAddress), true);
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
        if (m_view.cancelRequested()) {
            outcome.ending = RunOutcome::Ending::Cancelled;
            break;
        }
        outcome.count += int(n);
        outcome.alreadyThere += saved.count(PhotoListing::Saved::AlreadyThere);
        for (qsizetype k = 0; k < n; ++k) {
            if (saved.value(k, PhotoListing::Saved::Nothing) == PhotoListing::Saved::Nothing)
                outcome.notDownloaded.append(shownAddress(listing.photoAddress(first + k)));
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
                    outcome.notDownloaded.append(shownAddress(listing.photoAddress(i)));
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
    // Written here rather than through a command line, where a NUL would end the text.
    const QByteArray bytes = (report + u'\n').toUtf8();
    if (!fitsFileSizeLimit(bytes.size()))
        return Failure{Failure::Cause::CannotWrite, folder,
                       QString::fromLocal8Bit(std::strerror(EFBIG))};
    if (!part->open())
        return Failure::cannotWrite(folder);
    // A full disk leaves a short file: the earlier report stays rather than that.
    const bool written = part->write(bytes) == bytes.size() && part->flush();
    const QString reason = part->errorString();
    part->close();
    if (!written)
        return Failure{Failure::Cause::CannotWrite, folder, reason};
    return PartFile::putInPlace(*part, folder + QStringLiteral("/README.TXT"));
}

RunOutcome SetDownloader::fail(const Failure &failure, RunOutcome outcome)
{
    m_view.MsgBox(SetText::failureMessage(failure));
    outcome.ending = RunOutcome::Ending::Failed;
    outcome.failure = failure;
    return outcome;
}

RunOutcome SetDownloader::getTheSet(const RunOptions &options)
{
    m_view.forgetCancel();
    if (m_view.address().isEmpty())
        return fail(Failure::noSet());
    if (Failed failed = checkTools())
        return fail(*failed);
    if (Failed failed = ClassicSet::prepareCookieJars())
        return fail(*failed);

    // Pasted addresses often carry a stray space or line end, which curl refuses.
    auto listed = listSet(m_view.address().trimmed(), options);
    if (const Failure *why = std::get_if<Failure>(&listed))
        return fail(*why);
    const std::unique_ptr<PhotoListing> listing =
        std::move(std::get<std::unique_ptr<PhotoListing>>(listed));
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
                                                       shownAddress(m_view.address().trimmed())) +
                            SetText::completionNotes(
                                outcome.alreadyThere, listing->note(), outcome.notDownloaded.size(),
                                outcome.ending == RunOutcome::Ending::Cancelled);
    if (Failed failed = writeReadme(folder, SetText::readme(message, outcome.notDownloaded)))
        return fail(*failed, outcome);
    m_view.Beep();
    m_view.showCompletion(message, outcome.folder);
    return outcome;
}
