// SPDX-License-Identifier: MIT
#include "classic/classicset.h"

#include "fetch/pagefetch.h"
#include "fetch/photofetch.h"
#include "fetch/privatefolder.h"
#include "fetch/setfolder.h"
#include "run/runview.h"
#include "shell/commandlines.h"
#include "shell/shell.h"
#include "text/listinglimits.h"
#include "text/serviceaddress.h"
#include "text/settext.h"
#include "text/siteprofile.h"
#include "text/textfields.h"

#include <optional>
#include <QSet>

namespace {

QString firstLine(const QString &output)
{
    for (const QString &line : Fields(output, LineEnd)) {
        if (!line.isEmpty())
            return line;
    }
    return {};
}

QString linesOf(const Landing &page, QString (*linesIn)(const QString &bodyPath))
{
    if (!page.arrived())
        return {};
    Shell shell;
    shell.Execute(linesIn(page.bodyPath()));
    return shell.Result();
}

QString scrape(const QString &address, const QString &cookieJar,
               QString (*linesIn)(const QString &bodyPath))
{
    return linesOf(PageFetch(cookieJar).fetch(address), linesIn);
}

// The page's lines, or nothing when it did not arrive (another status, no answer, cut
// short): a page that never came is not a page without links.
std::optional<QString> arrivedLines(const QString &address, const QString &cookieJar,
                                    QString (*linesIn)(const QString &bodyPath))
{
    const Landing page = PageFetch(cookieJar).fetch(address);
    if (!page.arrived())
        return std::nullopt;
    return linesOf(page, linesIn);
}

// As arrivedLines, with a page that did not arrive asked for once more, as a reload
// would; not once the user has stopped the run.
std::optional<QString> linesWithReload(const QString &address, const QString &cookieJar,
                                       QString (*linesIn)(const QString &bodyPath))
{
    if (std::optional<QString> lines = arrivedLines(address, cookieJar, linesIn))
        return lines;
    if (Shell::stopNoted())
        return std::nullopt;
    return arrivedLines(address, cookieJar, linesIn);
}

// The image saved as `size`, or already there from an earlier run and not fetched again.
// file is set to the image's name whenever it is in the folder.
PhotoListing::Saved saveInto(const QString &address, const QString &folder,
                             PhotoListing::Saved size, QString *file)
{
    // A page can put anything between the quotes; only the service's image hosts are
    // asked for anything.
    if (!SetText::isClassicImageAddress(address))
        return PhotoListing::Saved::Nothing;
    const PhotoFetch::Job job{address, folder,
                              SetText::extractJPG(address) + QStringLiteral(".jpg")};
    PhotoListing::Saved saved = PhotoListing::Saved::Nothing;
    if (PhotoFetch::alreadyThere(job))
        saved = PhotoListing::Saved::AlreadyThere;
    else if (PhotoFetch::fetchOne(job, CommandLines::Scheme::Http))
        saved = size;
    if (saved != PhotoListing::Saved::Nothing && file)
        *file = job.fileName;
    return saved;
}

const QString PageLinksJar = QStringLiteral("page-links.cookies");
const QString PagesJar = QStringLiteral("pages.cookies");

} // namespace

Failed ClassicSet::prepareCookieJars()
{
    if (Failed failed = PrivateFolder::ensure())
        return failed;
    if (Failed failed = PrivateFolder::ensureFile(PageLinksJar))
        return failed;
    return PrivateFolder::ensureFile(PagesJar);
}

ClassicSet::ClassicSet(RunView &view)
    : m_view(view), m_pageLinksJar(PrivateFolder::file(PageLinksJar)),
      m_pagesJar(PrivateFolder::file(PagesJar))
{}

QString ClassicSet::getFirstPage(const QString &pageAddress) const
{
    return scrape(pageAddress, m_pagesJar, CommandLines::photoLinksIn);
}

QString ClassicSet::photoLinksOf(const Landing &landing) const
{
    // A photo page links the sets it is in just as a set page links its photos; an
    // address the service gives another kind of page is read as that.
    const ServiceAddress::PageKind kind = ServiceAddress::kindOf(landing.address);
    if (kind != ServiceAddress::PageKind::Album && kind != ServiceAddress::PageKind::Other)
        return {};
    return linesOf(landing, CommandLines::photoLinksIn);
}

QString ClassicSet::getPages(const QString &pageAddress) const
{
    return scrape(pageAddress, m_pageLinksJar, CommandLines::pageLinksIn);
}

ClassicSet::Walk ClassicSet::walkPages(const QString &firstPhotoLinks,
                                       const QString &pageAddress) const
{
    Walk walk;
    QStringList &photoLinks = walk.photoLinks;
    // A page linked many times is still one page; a photo linked many times one photo.
    QSet<QString> seen;
    const auto addLinks = [&](const QString &list) {
        for (const QString &link : SetText::linkLines(list)) {
            if (photoLinks.size() == ListingLimits::Photos)
                return;
            if (!seen.contains(link)) {
                seen.insert(link);
                photoLinks.append(link);
            }
        }
    };
    addLinks(firstPhotoLinks);
    const std::optional<QString> pageLinks =
        linesWithReload(pageAddress, m_pageLinksJar, CommandLines::pageLinksIn);
    if (!pageLinks) {
        walk.paginatorUnread = true;
        return walk;
    }
    for (const QString &page : SetText::furtherPageLinks(*pageLinks)) {
        if (photoLinks.size() == ListingLimits::Photos)
            break;
        const std::optional<QString> links =
            linesWithReload(SiteRoot + page, m_pagesJar, CommandLines::photoLinksIn);
        if (links)
            addLinks(*links);
        else
            ++walk.unreadPages;
    }
    return walk;
}

PhotoListing::Saved ClassicSet::getPhoto(const QString &photoPageAddress, const SetFolder &folder,
                                         bool largePhoto, QString *file) const
{
    const QString imageLines = scrape(photoPageAddress, m_pagesJar, CommandLines::imageAddressesIn);
    const QString imageText = ReplaceAll(ReplaceAll(imageLines, LineEnd, QStringLiteral(" ")),
                                         QStringLiteral("\n"), QStringLiteral(" "));
    if (Len(imageText) <= 4) {
        m_view.setClipboardText(QString());
        m_view.Beep();
        return PhotoListing::Saved::Nothing;
    }
    if (!largePhoto)
        return PhotoListing::Saved::Nothing;

    // Only the page's first image is the photo; several addresses run together would
    // be fetched into one corrupt file.
    const QString imageAddress = firstLine(imageLines);
    // A medium image left by an earlier run counts only once the large one was tried.
    QString name;
    const PhotoListing::Saved large = saveInto(SetText::largeAddressOf(imageAddress),
                                               folder.large(), PhotoListing::Saved::Large, &name);
    if (large != PhotoListing::Saved::Nothing) {
        if (file)
            *file = QStringLiteral("large/") + name;
        return large;
    }
    const PhotoListing::Saved medium =
        saveInto(imageAddress, folder.medium(), PhotoListing::Saved::Medium, &name);
    if (medium != PhotoListing::Saved::Nothing && file)
        *file = QStringLiteral("medium/") + name;
    return medium;
}

ClassicListing::ClassicListing(ClassicSet set, QString setIdentifier, ClassicSet::Walk walk,
                               bool largePhoto)
    : m_set(std::move(set)), m_setIdentifier(std::move(setIdentifier)),
      m_photoLinks(std::move(walk.photoLinks)), m_unreadPages(walk.unreadPages),
      m_paginatorUnread(walk.paginatorUnread), m_largePhoto(largePhoto)
{}

QString ClassicListing::note() const
{
    if (m_paginatorUnread)
        return SetText::unreadPaginatorSentence();
    if (m_unreadPages > 0)
        return SetText::unreadPagesSentence(m_unreadPages);
    return {};
}

QList<PhotoListing::Saved> ClassicListing::fetch(const SetFolder &folder, qsizetype first,
                                                 qsizetype count)
{
    QList<Saved> saved;
    for (qsizetype i = first; i < first + count && i < m_photoLinks.size(); ++i) {
        QString file;
        saved.append(m_set.getPhoto(photoAddress(i), folder, m_largePhoto, &file));
        if (!file.isEmpty())
            m_files.insert(i, file);
    }
    return saved;
}

AlbumRecord::Item ClassicListing::recordItem(qsizetype index, Saved) const
{
    // The pages of then name no title or size: the record keeps to what they give.
    AlbumRecord::Item item;
    item.page = photoAddress(index);
    item.file = m_files.value(index);
    return item;
}

QString ClassicListing::photoAddress(qsizetype index) const
{
    return SiteRoot + m_photoLinks.at(index);
}
