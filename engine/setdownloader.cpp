/*
 * Downloads a photo set by running shell command lines built by CommandLines and reading their
 * output back through Shell. getTheSet reads the view's address, scrapes the first page for photo
 * links and the set identifier, and refuses any identifier that is not one plain folder name. It
 * then walks the further pages, creates the set folder with its large and medium subfolders, and
 * fetches each photo with getPhoto, reporting progress and checking for cancel. getPhoto tries the
 * large image first and falls back to the medium one; fetchInto judges arrival by file size.
 * largePhoto, set by getTheSet, gates every fetch.
 */
#include "setdownloader.h"

#include "commandlines.h"
#include "runview.h"
#include "shell.h"
#include "siteprofile.h"
#include "textfields.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Shown both when the address is empty and when the scraped set identifier fails isSafeFolderName.
const QString AddressError =
    QStringLiteral("ERROR!  Please provide a properly formatted Flickr Set URL!");

// Image files larger than this count as arrived; smaller ones are error leftovers.
constexpr qint64 ArrivalThreshold = 4;

// Left unexpanded for the shell to resolve, e.g. "7215" gives "~/Desktop/7215"; checks made in Qt
// go through expandHome.
QString setFolder(const QString &setIdentifier)
{
    return QStringLiteral("~/Desktop/") + setIdentifier;
}

// Skips leading empty lines and returns the first non-empty one, or an empty string when the
// output has none.
QString firstLine(const QString &output)
{
    for (const QString &line : Fields(output, LineEnd)) {
        if (!line.isEmpty())
            return line;
    }
    return {};
}

// "x_m.jpg" becomes "x.jpg" and then "x_b.jpg"; an address already without "_m" goes straight from
// "x.jpg" to "x_b.jpg".
QString largeAddressOf(const QString &imageAddress)
{
    return Replace(Replace(imageAddress, QStringLiteral("_m.jpg"), QStringLiteral(".jpg")),
                   QStringLiteral(".jpg"), QStringLiteral("_b.jpg"));
}

// "~/..." as the shell would expand it, for checks made outside the shell.
QString expandHome(const QString &path)
{
    // Drops only the first character, so the path must begin with "~": "~/Desktop/7215" becomes
    // the home folder followed by "/Desktop/7215".
    return QDir::homePath() + path.mid(1);
}

} // namespace

// Keeps a reference only, so the view must outlive the downloader.
SetDownloader::SetDownloader(RunView &view) : m_view(view) {}

QString SetDownloader::getFirstPage(const QString &pageAddress) const
{
    Shell shell;
    shell.Execute(CommandLines::photoLinksOf(pageAddress));
    return shell.Result();
}

QString SetDownloader::getPages(const QString &pageAddress) const
{
    Shell shell;
    shell.Execute(CommandLines::pageLinksOf(pageAddress));
    return shell.Result();
}

// Field 2 after the marker, then field 1 before "/": "/photos/u/1/in/set-7215/" gives "7215". When
// the marker is absent the result is empty, which isSafeFolderName refuses.
QString SetDownloader::extractSet(const QString &photoLinks)
{
    return NthField(NthField(photoLinks, QStringLiteral("/in/set-"), 2), QStringLiteral("/"), 1);
}

void SetDownloader::getPhoto(const QString &photoPageAddress, const QString &setIdentifier)
{
    Shell scrape;
    scrape.Execute(CommandLines::imageAddressesOf(photoPageAddress));
    // Line ends are turned into spaces only for the length test; the address itself is taken from
    // the raw result below.
    const QString imageText =
        ReplaceAll(ReplaceAll(scrape.Result(), LineEnd, QStringLiteral(" ")),
                   QStringLiteral("\n"), QStringLiteral(" "));
    // Four characters or fewer cannot hold an image address, so the page is treated as having no
    // photo.
    if (Len(imageText) <= 4) {
        m_view.setClipboardText(QString());
        m_view.Beep();
        return;
    }
    if (!largePhoto)
        return;

    // Only the page's first image is the photo; several addresses run together would
    // be fetched into one corrupt file.
    const QString imageAddress = firstLine(scrape.Result());
    const QString largeAddress = largeAddressOf(imageAddress);
    const QString folder = setFolder(setIdentifier);
    // The medium image is fetched only when the large one does not arrive.
    if (fetchInto(largeAddress,
                  folder + QStringLiteral("/large/") + extractJPG(largeAddress) +
                      QStringLiteral(".jpg")))
        return;
    fetchInto(imageAddress,
              folder + QStringLiteral("/medium/") + extractJPG(imageAddress) +
                  QStringLiteral(".jpg"));
}

// Returns true when more than ArrivalThreshold bytes landed. Otherwise it deletes the leftover so
// that no error stub stays in the set folder, and returns false.
bool SetDownloader::fetchInto(const QString &imageAddress, const QString &path) const
{
    Shell shell;
    shell.Execute(CommandLines::download(imageAddress, path));
    if (ls_filesize(path) > ArrivalThreshold)
        return true;
    shell.Execute(CommandLines::removeFile(path));
    return false;
}

// Takes the last "/" field, then the text before its first ".": ".../123_ab_b.jpg" gives
// "123_ab_b". getPhoto adds ".jpg" back.
QString SetDownloader::extractJPG(const QString &address)
{
    const QString slash = QStringLiteral("/");
    return NthField(NthField(address, slash, CountFields(address, slash)), QStringLiteral("."), 1);
}

qint64 SetDownloader::ls_filesize(const QString &path) const
{
    Shell shell;
    shell.Execute(CommandLines::fileSize(path));
    // The result is the numeric value of whatever the size command printed.
    return qint64(Val(shell.Result()));
}

QStringList SetDownloader::linkLines(const QString &list)
{
    QStringList links;
    for (const QString &line : Fields(list, LineEnd)) {
        // Anything else is the untrimmed rest of a line that held no proper link;
        // glued to the site root it could even name another host.
        if (line.startsWith(u'/'))
            links.append(line);
    }
    return links;
}

// Refuses the empty name, "." and "..", a leading "-", and any "/", whitespace or control
// character. "7215" passes; "../x" fails on its "/".
bool SetDownloader::isSafeFolderName(const QString &name)
{
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..") ||
        name.startsWith(u'-'))
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

// The view's address appears exactly as the user gave it, not trimmed.
QString SetDownloader::completionMessage(const QString &setIdentifier, int count,
                                         const QString &address)
{
    return QStringLiteral("The Flickr Set '") + setIdentifier +
           QStringLiteral("' was downloaded with ") + Str(count) +
           QStringLiteral(" photos from url '") + address +
           QStringLiteral("' by Albumhaul.  Why not donate a dollar?");
}

QString SetDownloader::walkPages(const QString &firstPhotoLinks, const QString &pageLinks) const
{
    // The last listed page link is the paginator's "next", which repeats page 2.
    QString photoLinks = firstPhotoLinks;
    const QStringList pages = linkLines(pageLinks);
    // With four page links, pages 0 to 2 are fetched. With zero or one link, only the first page's
    // photo links are kept.
    for (qsizetype k = 0; k + 1 < pages.size(); ++k)
        photoLinks += getFirstPage(SiteRoot + pages.at(k));
    return photoLinks;
}

// mkdir's output is not read. Instead each folder is checked afterwards, on the expanded path, and
// the first missing one stops the run before any download.
bool SetDownloader::makeSetFolder(const QString &setIdentifier) const
{
    const QString folder = setFolder(setIdentifier);
    const QStringList paths = {folder, folder + QStringLiteral("/large"),
                               folder + QStringLiteral("/medium")};
    Shell shell;
    for (const QString &path : paths)
        shell.Execute(CommandLines::makeFolder(path));
    for (const QString &path : paths) {
        if (!QFileInfo(expandHome(path)).isDir()) {
            m_view.MsgBox(QStringLiteral("ERROR!  Albumhaul could not create the folder \"") +
                          QDir::toNativeSeparators(expandHome(path)) +
                          QStringLiteral("\", so no photo was downloaded."));
            return false;
        }
    }
    return true;
}

void SetDownloader::writeReadme(const QString &setIdentifier, const QString &message) const
{
    Shell shell;
    shell.Execute(CommandLines::writeLine(message, setFolder(setIdentifier) +
                                                       QStringLiteral("/README.TXT")));
}

RunOutcome SetDownloader::getTheSet()
{
    // Must come before the loop, since getPhoto fetches nothing while it is false.
    largePhoto = true;
    const QString address = m_view.address();
    if (address.isEmpty()) {
        m_view.MsgBox(AddressError);
        return RunOutcome::Failed;
    }

    // Pasted addresses often carry a stray space or line end, which curl refuses.
    const QString pageAddress = address.trimmed();
    QString photoLinks = getFirstPage(pageAddress);
    const QString setIdentifier = extractSet(photoLinks);
    // Whatever a page says, a run writes nowhere but one folder inside ~/Desktop.
    if (!isSafeFolderName(setIdentifier)) {
        m_view.MsgBox(AddressError);
        return RunOutcome::Failed;
    }
    // The further pages are listed from the first page, and their photo links are appended after
    // the first page's.
    photoLinks = walkPages(photoLinks, getPages(pageAddress));
    const QStringList photos = linkLines(photoLinks);
    const qsizetype total = photos.size();

    // Every photo path lies inside these folders, so they must exist before the first fetch.
    if (!makeSetFolder(setIdentifier))
        return RunOutcome::Failed;

    m_view.setBarVisible(true);
    m_view.setBarEnabled(true);
    int count = 0;
    bool cancelled = false;
    // i counts from 1, so the bar moves on the 5th, 10th and later photos. With 40 photos, the
    // 10th sets it to 25. When the total is not a multiple of 5, the bar never shows 100.
    for (qsizetype i = 1; i <= total; ++i) {
        getPhoto(SiteRoot + photos.at(i - 1), setIdentifier);
        if (i % 5 == 0) {
            m_view.setBarValue(int(i * 100 / total));
            m_view.refreshWindow();
            m_view.refreshBar();
            m_view.refreshWindow();
            m_view.UpdateNow();
        }
        // Cancel is checked after each fetch, so the photo fetched just before a cancel is left on
        // disk but not counted.
        if (m_view.UserCancelled()) {
            cancelled = true;
            break;
        }
        ++count;
    }
    m_view.setBarVisible(false);
    m_view.setBarEnabled(false);

    const QString message = completionMessage(setIdentifier, count, m_view.address());
    writeReadme(setIdentifier, message);
    m_view.Beep();
    m_view.MsgBox(message);
    // The README and the message are written even after a cancel, with the count reached so far.
    return cancelled ? RunOutcome::Cancelled : RunOutcome::Finished;
}
