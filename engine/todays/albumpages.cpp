// SPDX-License-Identifier: MIT
#include "todays/albumpages.h"

#include "fetch/partfile.h"
#include "shell/commandlines.h"
#include "shell/shell.h"
#include "text/serviceaddress.h"
#include "text/settext.h"

#include <QUrl>

namespace {

// The service sends a pasted address through a few hops at most (http to https, a
// short link, a Guest Pass, no "www.").
constexpr int MaxRedirects = 5;

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Data that runs past its bound reaches the reader cut short, never as an empty
// command that failed.
static_assert(CommandLines::PageDataBytes + 1 < Shell::MaxOutputBytes);

} // namespace

AlbumPages::AlbumPages(QString cookieJar, QString scratchFolder)
    : m_cookieJar(std::move(cookieJar)), m_scratchFolder(std::move(scratchFolder))
{}

AlbumPages::Landing AlbumPages::fetchOne(const QString &address, bool typedHttp) const
{
    const std::unique_ptr<QTemporaryFile> body = PartFile::create(m_scratchFolder);
    const std::unique_ptr<QTemporaryFile> config =
        PartFile::createHolding(m_scratchFolder, CommandLines::urlConfig(address).toUtf8());
    if (!body || !config)
        return {};
    Landing page;
    page.address = address;
    Shell shell;
    shell.Execute(CommandLines::albumPageScrape(config->fileName(), typedHttp, m_cookieJar,
                                                body->fileName()));
    page.scrape = AlbumScrape::parse(shell.Result());
    if (page.scrape.status == 200)
        readData(page, body->fileName());
    return page;
}

AlbumPages::Landing AlbumPages::read(const QString &address, const QString &bodyPath) const
{
    Landing page;
    page.address = address;
    Shell shell;
    shell.Execute(CommandLines::albumPageTags(bodyPath));
    // The status line albumPageScrape would have printed for it.
    page.scrape = AlbumScrape::parse(QStringLiteral("200 0  \r") + shell.Result());
    readData(page, bodyPath);
    return page;
}

void AlbumPages::readData(Landing &page, const QString &bodyPath)
{
    Shell shell;
    shell.Execute(CommandLines::albumPageData(bodyPath));
    QString albumId = page.scrape.albumId;
    if (albumId.isEmpty())
        albumId = AlbumScrape::albumIdOf(page.address);
    page.data = AlbumData::parse(shell.Result().toUtf8(), albumId);
}

AlbumPages::Landing AlbumPages::fetch(const QString &address) const
{
    const bool typedHttp = ServiceAddress::isServiceHttp(address);
    if (!typedHttp && !ServiceAddress::isServiceHttps(address))
        return {};
    QString current = address;
    for (int hop = 0; hop <= MaxRedirects; ++hop) {
        const bool plainHttp = hop == 0 && typedHttp;
        Landing page = fetchOne(current, plainHttp);
        if (!isRedirect(page.scrape.status) || page.scrape.curlExit > 0)
            return page;
        // From here on everything is https on the service's hosts.
        if (!ServiceAddress::isServiceHttps(page.scrape.redirect))
            return {};
        current = page.scrape.redirect;
    }
    return {};
}

QString AlbumPages::Landing::albumId() const
{
    if (!scrape.albumId.isEmpty())
        return scrape.albumId;
    if (const QString fromAddress = AlbumScrape::albumIdOf(address); !fromAddress.isEmpty())
        return fromAddress;
    return SetText::isSetIdentifier(data.albumId) ? data.albumId : QString();
}

QString AlbumPages::Landing::ownerNsid() const
{
    return data.ownerNsid.isEmpty() ? scrape.ownerNsid : data.ownerNsid;
}

qsizetype AlbumPages::Landing::photoCount() const
{
    return data.photoCount >= 0 ? data.photoCount : scrape.photoCount;
}

Failed AlbumPages::Landing::failure() const
{
    // curl's codes for a bound that ran out, and for a transfer that did not start.
    constexpr int TimedOut = 28;
    if (address.isEmpty())
        return {};
    if (scrape.curlExit == TimedOut)
        return Failure{Failure::Cause::TimedOut, address, {}};
    if (scrape.curlExit > 0 && scrape.status == 0)
        return Failure{Failure::Cause::Unreachable, QUrl(address).host(),
                       scrape.curlError.isEmpty() ? QStringLiteral("curl failed")
                                                  : scrape.curlError};
    if (scrape.status != 200 && scrape.status != 0)
        return Failure{Failure::Cause::HttpStatus, address, SetText::statusLine(scrape.status)};
    return {};
}
