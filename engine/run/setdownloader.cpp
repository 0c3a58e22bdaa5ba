// SPDX-License-Identifier: MIT
#include "run/setdownloader.h"

#include "classic/classicset.h"
#include "fetch/pagefetch.h"
#include "fetch/partfile.h"
#include "fetch/partfolder.h"
#include "fetch/setfolder.h"
#include "run/photolisting.h"
#include "run/runview.h"
#include "shell/commandlines.h"
#include "shell/shell.h"
#include "text/outsidetext.h"
#include "text/serviceaddress.h"
#include "text/settext.h"
#include "text/textfields.h"
#include "todays/todaysalbum.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A listed address as README.TXT and the boxes show it: one line, no password.
QString shownAddress(const QString &address)
{
    return OutsideText::address(SetText::withoutPassword(address));
}

// While a run writes, a write past the user's file size limit (album.json, an image
// with its facts) fails with EFBIG, as on a full disk, rather than ending the application
// by SIGXFSZ with nothing reported and part files left behind.
class FileSizeSignalIgnored final
{
public:
    FileSizeSignalIgnored()
    {
        struct sigaction ignore
        {
        };
        ignore.sa_handler = SIG_IGN;
        ::sigemptyset(&ignore.sa_mask);
        m_set = ::sigaction(SIGXFSZ, &ignore, &m_before) == 0;
    }
    ~FileSizeSignalIgnored()
    {
        if (m_set)
            ::sigaction(SIGXFSZ, &m_before, nullptr);
    }
    FileSizeSignalIgnored(const FileSizeSignalIgnored &) = delete;
    FileSizeSignalIgnored &operator=(const FileSizeSignalIgnored &) = delete;

private:
    struct sigaction m_before
    {
    };
    bool m_set = false;
};

// A write past the process's file size limit would end the application (SIGXFSZ)
// rather than fail: such a report is refused with the system's words beforehand.
bool fitsFileSizeLimit(qsizetype bytes)
{
    rlimit limit{};
    return ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
           rlim_t(bytes) <= limit.rlim_cur;
}

// The size each file was saved in, by file, as the folder's album.json says; empty when
// there is none, or none readable within bounds.
QHash<QString, QString> sizesRecordedIn(const QString &folder)
{
    constexpr qint64 MaxRecordBytes = 256 * 1024 * 1024;
    QHash<QString, QString> sizes;
    // Only a plain file of the folder's own is read: a pipe standing at the name would
    // never end the read, a link to a device never end the bytes.
    const int handle = ::open(QFile::encodeName(folder + u'/' + AlbumRecord::FileName).constData(),
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return sizes;
    QFile record;
    struct stat info
    {
    };
    if (!record.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return sizes;
    }
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > MaxRecordBytes)
        return sizes;
    const QJsonArray items = QJsonDocument::fromJson(record.read(MaxRecordBytes))
                                 .object()
                                 .value(QStringLiteral("items"))
                                 .toArray();
    for (const QJsonValue item : items) {
        const QString file = item[QStringLiteral("file")].toString();
        const QString size = item[QStringLiteral("size")].toString();
        if (!file.isEmpty() && !size.isEmpty())
            sizes.insert(file, size);
    }
    return sizes;
}

} // namespace

namespace {

// One line on how an item ended, for a terminal that wants one per item: the file it
// is in ("saved large/..."), or why it is not ("not downloaded: REASON: ADDRESS").
QString endingLine(const PhotoListing &listing, qsizetype index, PhotoListing::Saved saved)
{
    const AlbumRecord::Item item = listing.recordItem(index, saved);
    const QString address = shownAddress(listing.photoAddress(index));
    const QString file = OutsideText::plain(item.file);
    switch (saved) {
    case PhotoListing::Saved::Large:
    case PhotoListing::Saved::Medium:
    case PhotoListing::Saved::Original:
    case PhotoListing::Saved::Video:
        return QStringLiteral("saved ") + (file.isEmpty() ? address : file);
    case PhotoListing::Saved::AlreadyThere:
        return QStringLiteral("already there: ") + (file.isEmpty() ? address : file);
    case PhotoListing::Saved::Nothing:
        break;
    }
    const QString reason = OutsideText::plain(item.reason);
    return QStringLiteral("not downloaded: ") +
           (reason.isEmpty() ? address : reason + QStringLiteral(": ") + address);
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

std::variant<std::unique_ptr<PhotoListing>, Failure>
SetDownloader::listSet(const QString &pageAddress, const RunOptions &options) const
{
    const ClassicSet set(m_view);
    const PageFetch pages(set.pagesJar());
    // Asked for once, whichever route reads it.
    const Landing landing = pages.fetch(pageAddress);
    if (landing.failure)
        return *landing.failure;
    const QString photoLinks = set.photoLinksOf(landing);
    const QString setIdentifier = SetText::extractSet(photoLinks);
    if (setIdentifier.isEmpty()) {
        auto album =
            TodaysAlbum::list(landing, pages, m_view, options.largest, options.embedMetadata);
        // A page that is no album is named for what it is, when its address tells.
        if (const Failure *why = std::get_if<Failure>(&album);
            why && why->cause == Failure::Cause::NoSet)
            return notAnAlbum(landing.address, pageAddress);
        return album;
    }
    // Whatever a page says, a run writes nowhere but one folder named by digits.
    if (!SetText::isSetIdentifier(setIdentifier))
        return Failure::noSet();
    // Every run downloads: the photo fetch's largePhoto is always on.
    return std::make_unique<ClassicListing>(set, setIdentifier,
                                            set.walkPages(photoLinks, landing.address), true);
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

Failed SetDownloader::fetchAll(PhotoListing &listing, const SetFolder &folder, RunOutcome &outcome,
                               QList<ItemEnding> &endings)
{
    const qsizetype total = listing.photoCount();
    endings.resize(total);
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
        outcome.savedVideo += saved.count(PhotoListing::Saved::Video);
        for (qsizetype k = 0; k < n; ++k)
            endings[first + k].saved = int(saved.value(k, PhotoListing::Saved::Nothing));
        // A folder that takes nothing more would fail every photo after this one. Photos
        // ended by a stop say nothing of the folder.
        if (saved.count(PhotoListing::Saved::Nothing) > 0 && !Shell::stopNoted()) {
            if (Failed failed = SetFolder::checkWritable(folder.large()))
                return failed;
        }
        const qsizetype done = first + n;
        for (qsizetype k = 0; k < n; ++k)
            m_view.photoEnded(
                endingLine(listing, first + k, saved.value(k, PhotoListing::Saved::Nothing)));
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
            if (listing.isVideo(first + k))
                ++outcome.videos;
            if (saved.value(k, PhotoListing::Saved::Nothing) == PhotoListing::Saved::Nothing)
                outcome.notDownloaded.append(shownAddress(listing.photoAddress(first + k)));
        }
        if (listing.firstGivenUp() >= 0) {
            // The servers made the run wait past its budget: the photos not asked for
            // are given up with it, and counted as not downloaded, but for those an
            // earlier run left in the folder.
            for (qsizetype i = done; i < total; ++i) {
                ++outcome.count;
                if (listing.isVideo(i))
                    ++outcome.videos;
                const bool there = listing.isInFolder(folder, i);
                endings[i] = {
                    int(there ? PhotoListing::Saved::AlreadyThere : PhotoListing::Saved::Nothing),
                    true};
                if (there)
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

Failed SetDownloader::writeRecord(const PhotoListing &listing, const SetFolder &folder,
                                  const RunOutcome &outcome, const QList<ItemEnding> &endings) const
{
    using Saved = PhotoListing::Saved;
    AlbumRecord::Album album = listing.recordAlbum();
    if (album.id.isEmpty())
        album.id = listing.setIdentifier();
    album.address = ServiceAddress::fromPasted(m_view.address());
    album.photos = outcome.listed - qMax<qsizetype>(album.videos, 0);
    const QHash<QString, QString> earlierSizes = sizesRecordedIn(folder.path());
    AlbumRecord::Run run;
    run.ended = QDateTime::currentDateTimeUtc();
    run.outcome = outcome.ending == RunOutcome::Ending::Cancelled ? AlbumRecord::Outcome::Stopped
                  : outcome.isWhole()                             ? AlbumRecord::Outcome::Whole
                                                                  : AlbumRecord::Outcome::Partial;
    return AlbumRecord::write(folder.path(), album, run, outcome.listed, [&](qsizetype index) {
        const ItemEnding &ending = endings.value(index);
        const Saved saved = Saved(ending.saved.value_or(int(Saved::Nothing)));
        AlbumRecord::Item item = listing.recordItem(index, saved);
        item.status = saved == Saved::Nothing        ? AlbumRecord::Status::NotDownloaded
                      : saved == Saved::AlreadyThere ? AlbumRecord::Status::AlreadyThere
                                                     : AlbumRecord::Status::Saved;
        // What this run found in place without asking keeps the size it was saved in.
        if (saved == Saved::AlreadyThere && item.size.isEmpty())
            item.size = earlierSizes.value(item.file);
        if (saved != Saved::Nothing)
            item.reason.clear();
        else if (!ending.saved)
            item.reason = QStringLiteral("stopped before its turn");
        else if (ending.givenUp)
            item.reason = QStringLiteral("waiting budget spent");
        else if (item.reason.isEmpty() && outcome.ending == RunOutcome::Ending::Cancelled)
            item.reason = QStringLiteral("stopped before its turn");
        return item;
    });
}

RunOutcome SetDownloader::fail(const Failure &failure, RunOutcome outcome)
{
    m_view.MsgBox(SetText::failureMessage(failure));
    outcome.ending = RunOutcome::Ending::Failed;
    outcome.failure = failure;
    return outcome;
}

RunOutcome SetDownloader::stoppedBeforeAnyPhoto()
{
    // Nothing was fetched: no folder and no report are made for it.
    m_view.showCompletion(SetText::stoppedSentence(), QString(), false);
    RunOutcome outcome;
    outcome.ending = RunOutcome::Ending::Cancelled;
    return outcome;
}

qsizetype SetDownloader::photosInFolder(const PhotoListing &listing, const SetFolder &folder)
{
    qsizetype found = 0;
    for (qsizetype i = 0; i < listing.photoCount(); ++i)
        found += listing.isInFolder(folder, i) ? 1 : 0;
    if (found > 0)
        return found;
    // A listing that cannot tell (the classic pages name a photo's file only once it is
    // fetched) is counted by the images in the folders of sizes.
    qsizetype files = 0;
    for (const QString &sizeFolder : {folder.large(), folder.medium(), folder.original()})
        files += QDir(sizeFolder).entryList(QDir::Files | QDir::NoSymLinks).size();
    return qMin(files, listing.photoCount());
}

RunOutcome SetDownloader::getTheSet(const RunOptions &options)
{
    const FileSizeSignalIgnored writesPastTheLimitFail;
    m_view.forgetCancel();
    if (m_view.address().isEmpty())
        return fail(Failure::noSet());
    // Which of several pasted at once was meant is not for the run to guess.
    if (const qsizetype given = ServiceAddress::addressesIn(m_view.address()).size(); given > 1)
        return fail({Failure::Cause::SeveralAddresses, QString::number(given), {}});
    if (Failed failed = checkTools())
        return fail(*failed);
    if (Failed failed = ClassicSet::prepareCookieJars())
        return fail(*failed);

    RunOutcome outcome;
    std::unique_ptr<PhotoListing> listing;
    std::optional<SetFolder> folder;
    QList<ItemEnding> endings;
    {
        // A stop ends the commands under way within a second, whatever they wait for.
        const Shell::StopScope stops([this] { return m_view.stopRequested(); });
        m_view.readingAlbum();
        // Pasted addresses often carry a stray space, line end, quote or full stop.
        auto listed = listSet(ServiceAddress::fromPasted(m_view.address()), options);
        // A listing cut short by the user is neither an error nor a partial album.
        if (Shell::stopNoted() || m_view.stopRequested())
            return stoppedBeforeAnyPhoto();
        if (const Failure *why = std::get_if<Failure>(&listed))
            return fail(*why);
        listing = std::move(std::get<std::unique_ptr<PhotoListing>>(listed));
        folder.emplace(options.parentFolder.isEmpty() ? SetFolder::desktop() : options.parentFolder,
                       listing->setIdentifier());
        if (Failed failed = folder->make(listing->savesOriginals(), listing->savesVideos()))
            return fail(*failed);
        // Part folders of runs killed outright are never removed by those runs.
        PartFolder::removeAbandoned(folder->path());

        outcome.folder = folder->path();
        showBar(true);
        const Failed unwritable = fetchAll(*listing, *folder, outcome, endings);
        listing->stopFetching();
        showBar(false);
        if (unwritable)
            return fail(*unwritable, outcome);
    }

    const bool stopped = outcome.ending == RunOutcome::Ending::Cancelled;
    if (stopped)
        outcome.inFolder = photosInFolder(*listing, *folder);
    const QString message =
        SetText::completionMessage(listing->setIdentifier(), outcome.count,
                                   shownAddress(ServiceAddress::fromPasted(m_view.address()))) +
        SetText::videosSentence(outcome.videos) +
        SetText::completionNotes(outcome.alreadyThere, listing->note(),
                                 outcome.notDownloaded.size(), false) +
        (stopped ? QStringLiteral("  ") + SetText::stoppedSentence(outcome.inFolder, outcome.listed)
                 : QString());
    // The record first: a run that cannot write it leaves both earlier files as they were.
    if (Failed failed = writeRecord(*listing, *folder, outcome, endings))
        return fail(*failed, outcome);
    if (Failed failed = writeReadme(*folder, SetText::readme(message, outcome.notDownloaded)))
        return fail(*failed, outcome);
    m_view.Beep();
    m_view.showCompletion(message, outcome.folder, outcome.isWhole());
    return outcome;
}
