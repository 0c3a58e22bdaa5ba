// SPDX-License-Identifier: MIT
#include "todays/albumpages.h"

#include "fetch/partfile.h"
#include "shell/commandlines.h"
#include "shell/shell.h"
#include "text/serviceaddress.h"

namespace {

// The service sends a pasted address through a few hops at most (http to https, a
// short link, a Guest Pass, no "www.").
constexpr int MaxRedirects = 5;

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

AlbumPages::AlbumPages(QString cookieJar, QString scratchFolder)
    : m_cookieJar(std::move(cookieJar)), m_scratchFolder(std::move(scratchFolder))
{}

AlbumScrape AlbumPages::fetchOne(const QString &address, bool typedHttp) const
{
    const std::unique_ptr<QTemporaryFile> body = PartFile::create(m_scratchFolder);
    const std::unique_ptr<QTemporaryFile> config =
        PartFile::createHolding(m_scratchFolder, CommandLines::urlConfig(address).toUtf8());
    if (!body || !config)
        return {};
    Shell shell;
    shell.Execute(CommandLines::albumPageScrape(config->fileName(), typedHttp, m_cookieJar,
                                                body->fileName()));
    return AlbumScrape::parse(shell.Result());
}

AlbumPages::Landing AlbumPages::fetch(const QString &address) const
{
    const bool typedHttp = ServiceAddress::isServiceHttp(address);
    if (!typedHttp && !ServiceAddress::isServiceHttps(address))
        return {};
    QString current = address;
    for (int hop = 0; hop <= MaxRedirects; ++hop) {
        const bool plainHttp = hop == 0 && typedHttp;
        AlbumScrape scrape = fetchOne(current, plainHttp);
        if (!isRedirect(scrape.status))
            return {scrape, current};
        // From here on everything is https on the service's hosts.
        if (!ServiceAddress::isServiceHttps(scrape.redirect))
            return {};
        current = scrape.redirect;
    }
    return {};
}
