// SPDX-License-Identifier: MIT
#include "run/setdownloader.h"

#include "fetch/partfile.h"
#include "fetch/privatefolder.h"
#include "fetch/setfolder.h"
#include "run/photolisting.h"
#include "run/runview.h"
#include "shell/commandlines.h"
#include "shell/shell.h"
#include "text/settext.h"
#include "text/textfields.h"
#include "todays/todaysalbum.h"

#include <QDir>

namespace {

const QString AddressError =
    QStringLiteral("ERROR!  Please provide a properly formatted Flickr Set URL!");
const QString CurlError = QStringLiteral(
    "ERROR!  Albumhaul needs the curl program, which could not be found or run, so no photo "
    "was downloaded.");

QString folderError(const QString &path)
{
    return QStringLiteral("ERROR!  Albumhaul could not create the folder \"") +
           QDir::toNativeSeparators(path) + QStringLiteral("\", so no photo was downloaded.");
}

} // namespace

SetDownloader::SetDownloader(RunView &view) : m_view(view) {}

SetDownloader::~SetDownloader() = default;

ClassicSet SetDownloader::classicSet() const
{
    // Looked up each time: HOME decides where they are.
    prepareCookieJars();
    return ClassicSet(m_view, m_jars);
}

QString SetDownloader::getFirstPage(const QString &pageAddress) const
{
    return classicSet().getFirstPage(pageAddress);
}

QString SetDownloader::getPages(const QString &pageAddress) const
{
    return classicSet().getPages(pageAddress);
}

QString SetDownloader::extractSet(const QString &photoLinks)
{
    return SetText::setIdentifierOf(photoLinks);
}

void SetDownloader::getPhoto(const QString &photoPageAddress, const QString &setIdentifier)
{
    classicSet().getPhoto(photoPageAddress, setIdentifier, largePhoto);
}

QString SetDownloader::extractJPG(const QString &address)
{
    return SetText::fileStemOf(address);
}

qint64 SetDownloader::ls_filesize(const QString &path) const
{
    Shell shell;
    shell.Execute(CommandLines::fileSize(path));
    return qint64(Val(shell.Result()));
}

bool SetDownloader::checkTools()
{
    Shell shell;
    shell.Execute(CommandLines::curlVersion());
    if (shell.Result().startsWith(QStringLiteral("curl ")))
        return true;
    m_view.MsgBox(CurlError);
    return false;
}

bool SetDownloader::prepareCookieJars() const
{
    const QString folder = PrivateFolder::ensure();
    if (folder.isEmpty())
        return false;
    m_jars.pageLinks = PrivateFolder::ensureFile(folder, QStringLiteral("page-links.cookies"));
    m_jars.pages = PrivateFolder::ensureFile(folder, QStringLiteral("pages.cookies"));
    return !m_jars.pageLinks.isEmpty() && !m_jars.pages.isEmpty();
}

std::unique_ptr<PhotoListing> SetDownloader::listSet(const QString &pageAddress)
{
    const ClassicSet set(m_view, m_jars);
    const QString photoLinks = set.getFirstPage(pageAddress);
    const QString setIdentifier = extractSet(photoLinks);
    if (setIdentifier.isEmpty())
        return TodaysAlbum::list(pageAddress, m_view, m_jars.pages);
    // Whatever a page says, a run writes nowhere but one folder inside ~/Desktop.
    if (!SetText::isSetIdentifier(setIdentifier))
        return nullptr;
    return std::make_unique<ClassicListing>(set, setIdentifier,
                                            set.walkPages(photoLinks, pageAddress), largePhoto);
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

int SetDownloader::fetchAll(PhotoListing &listing, bool &cancelled)
{
    const qsizetype total = listing.photoCount();
    const qsizetype step = listing.batchSize();
    int count = 0;
    for (qsizetype first = 0; first < total; first += step) {
        const qsizetype n = qMin(step, total - first);
        listing.fetch(first, n);
        const qsizetype done = first + n;
        if (done % 5 == 0)
            reportProgress(done, total);
        // The photos under way when the user cancelled are not counted.
        if (listing.cancelNoted() || m_view.UserCancelled()) {
            cancelled = true;
            break;
        }
        count += int(n);
        if (listing.firstGivenUp() >= 0)
            break;
    }
    return count;
}

void SetDownloader::writeReadme(const QString &setIdentifier, const QString &message) const
{
    const QString folder = SetFolder::path(setIdentifier);
    const std::unique_ptr<QTemporaryFile> part = PartFile::create(folder);
    if (!part)
        return;
    Shell shell;
    shell.Execute(CommandLines::writeLine(message, part->fileName()));
    PartFile::putInPlace(*part, folder + QStringLiteral("/README.TXT"));
}

void SetDownloader::showFolderError(const QString &path)
{
    m_view.MsgBox(folderError(path));
}

RunOutcome SetDownloader::getTheSet()
{
    largePhoto = true;
    if (m_view.address().isEmpty()) {
        m_view.MsgBox(AddressError);
        return RunOutcome::Failed;
    }
    if (!checkTools())
        return RunOutcome::Failed;
    if (!prepareCookieJars()) {
        showFolderError(PrivateFolder::location());
        return RunOutcome::Failed;
    }

    // Pasted addresses often carry a stray space or line end, which curl refuses.
    const std::unique_ptr<PhotoListing> listing = listSet(m_view.address().trimmed());
    if (!listing) {
        m_view.MsgBox(AddressError);
        return RunOutcome::Failed;
    }
    const QString setIdentifier = listing->setIdentifier();
    if (const QString failed = SetFolder::make(setIdentifier); !failed.isEmpty()) {
        showFolderError(failed);
        return RunOutcome::Failed;
    }

    showBar(true);
    bool cancelled = false;
    const int count = fetchAll(*listing, cancelled);
    showBar(false);

    QString message = SetText::completionMessage(setIdentifier, count,
                                                 SetText::withoutPassword(m_view.address()));
    if (const QString note = listing->note(); !note.isEmpty())
        message += QStringLiteral("  ") + note;
    writeReadme(setIdentifier, message);
    m_view.Beep();
    m_view.MsgBox(message);
    return cancelled ? RunOutcome::Cancelled : RunOutcome::Finished;
}
