// SPDX-License-Identifier: MIT
#include "classic/classicset.h"

#include "fetch/photofetch.h"
#include "fetch/privatefolder.h"
#include "fetch/setfolder.h"
#include "run/runview.h"
#include "shell/commandlines.h"
#include "shell/shell.h"
#include "text/settext.h"
#include "text/siteprofile.h"
#include "text/textfields.h"

namespace {

QString firstLine(const QString &output)
{
    for (const QString &line : Fields(output, LineEnd)) {
        if (!line.isEmpty())
            return line;
    }
    return {};
}

// The image saved as `size`, or already there from an earlier run and not fetched again.
PhotoListing::Saved saveInto(const QString &address, const QString &folder,
                             PhotoListing::Saved size)
{
    // A page can put anything between the quotes; only the service's image hosts are
    // asked for anything.
    if (!SetText::isClassicImageAddress(address))
        return PhotoListing::Saved::Nothing;
    const PhotoFetch::Job job{address, folder,
                              SetText::extractJPG(address) + QStringLiteral(".jpg")};
    if (PhotoFetch::alreadyThere(job))
        return PhotoListing::Saved::AlreadyThere;
    return PhotoFetch::fetchOne(job, CommandLines::Scheme::Http) ? size
                                                                 : PhotoListing::Saved::Nothing;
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
    Shell shell;
    shell.Execute(CommandLines::photoLinksOf(pageAddress, m_pagesJar));
    return shell.Result();
}

QString ClassicSet::getPages(const QString &pageAddress) const
{
    Shell shell;
    shell.Execute(CommandLines::pageLinksOf(pageAddress, m_pageLinksJar));
    return shell.Result();
}

QStringList ClassicSet::walkPages(const QString &firstPhotoLinks, const QString &pageAddress) const
{
    // The paginator's last link is its "next", which repeats page 2; a page linked
    // many times is still one page.
    QStringList pages = SetText::linkLines(getPages(pageAddress));
    if (!pages.isEmpty())
        pages.removeLast();
    pages = SetText::distinct(pages);
    QString photoLinks = firstPhotoLinks;
    for (const QString &page : pages)
        photoLinks += getFirstPage(SiteRoot + page);
    return SetText::distinctLinkLines(photoLinks);
}

PhotoListing::Saved ClassicSet::getPhoto(const QString &photoPageAddress, const SetFolder &folder,
                                         bool largePhoto) const
{
    Shell scrape;
    scrape.Execute(CommandLines::imageAddressesOf(photoPageAddress, m_pagesJar));
    const QString imageText = ReplaceAll(ReplaceAll(scrape.Result(), LineEnd, QStringLiteral(" ")),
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
    const QString imageAddress = firstLine(scrape.Result());
    // A medium image left by an earlier run counts only once the large one was tried.
    const PhotoListing::Saved large =
        saveInto(SetText::largeAddressOf(imageAddress), folder.large(), PhotoListing::Saved::Large);
    if (large != PhotoListing::Saved::Nothing)
        return large;
    return saveInto(imageAddress, folder.medium(), PhotoListing::Saved::Medium);
}

ClassicListing::ClassicListing(ClassicSet set, QString setIdentifier, QStringList photoLinks,
                               bool largePhoto)
    : m_set(std::move(set)), m_setIdentifier(std::move(setIdentifier)),
      m_photoLinks(std::move(photoLinks)), m_largePhoto(largePhoto)
{}

QList<PhotoListing::Saved> ClassicListing::fetch(const SetFolder &folder, qsizetype first,
                                                 qsizetype count)
{
    QList<Saved> saved;
    for (qsizetype i = first; i < first + count && i < m_photoLinks.size(); ++i)
        saved.append(m_set.getPhoto(photoAddress(i), folder, m_largePhoto));
    return saved;
}

QString ClassicListing::photoAddress(qsizetype index) const
{
    return SiteRoot + m_photoLinks.at(index);
}
