// SPDX-License-Identifier: MIT
#include "todays/albumpages.h"

#include "fetch/pagefetch.h"
#include "shell/commandlines.h"
#include "shell/shell.h"
#include "text/serviceaddress.h"
#include "text/settext.h"

namespace {

// Data that runs past its bound reaches the reader cut short, never as an empty
// command that failed.
static_assert(CommandLines::PageDataBytes + 1 < Shell::MaxOutputBytes);

// The same address over https: the one way a page that came over plain http is read.
QString overHttps(const QString &address)
{
    return QStringLiteral("https") + address.mid(address.indexOf(QStringLiteral("://")));
}

} // namespace

AlbumPages::AlbumPages(const PageFetch &fetch) : m_fetch(fetch) {}

AlbumPages::Page AlbumPages::fetch(const QString &address) const
{
    return read(m_fetch.fetch(address));
}

AlbumPages::Page AlbumPages::read(const Landing &landing) const
{
    Page page;
    page.address = landing.address;
    page.failure = landing.failure;
    if (!landing.arrived())
        return page;
    // Anyone on the way can write a page that travels in the clear: an album's is asked
    // for again over https, nothing else of it is read.
    if (!landing.cameOverHttps()) {
        if (ServiceAddress::kindOf(landing.address) == ServiceAddress::PageKind::Album)
            return fetch(overHttps(landing.address));
        return page;
    }
    Shell tags;
    tags.Execute(CommandLines::albumPageTags(landing.bodyPath()));
    page.scrape = AlbumScrape::parse(tags.Result());
    Shell data;
    data.Execute(CommandLines::albumPageData(landing.bodyPath()));
    QString albumId = page.scrape.albumId;
    if (albumId.isEmpty())
        albumId = AlbumScrape::albumIdOf(page.address);
    page.data = AlbumData::parse(data.Result().toUtf8(), albumId);
    return page;
}

QString AlbumPages::Page::albumId() const
{
    if (!scrape.albumId.isEmpty())
        return scrape.albumId;
    if (const QString fromAddress = AlbumScrape::albumIdOf(address); !fromAddress.isEmpty())
        return fromAddress;
    return SetText::isSetIdentifier(data.albumId) ? data.albumId : QString();
}

QString AlbumPages::Page::ownerNsid() const
{
    return data.ownerNsid.isEmpty() ? scrape.ownerNsid : data.ownerNsid;
}

qsizetype AlbumPages::Page::photoCount() const
{
    return data.photoCount >= 0 ? data.photoCount : scrape.photoCount;
}
