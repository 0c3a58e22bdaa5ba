/*
 * Answers each request reaching the fake site and logs it first. A fixture stored for the
 * request's absolute address wins over every built-in answer, so tests can override any page.
 * Without one, a /stall/ path stalls on any host, the web host gets the catalogue's page, hosts
 * the image host claims get images, and all others get a 502 page.
 */
#include "site.h"

#include "catalogue.h"
#include "catalogueids.h"
#include "fixturestore.h"
#include "imagehost.h"

#include <QFile>

Site::Site(const QString &fixtureRoot, const QString &logPath)
    : m_fixtureRoot(fixtureRoot)
    , m_logPath(logPath)
{
}

Response Site::respond(const Request &request) const
{
    log(request);

    if (const std::optional<FixtureStore::Fixture> fixture = FixtureStore::read(m_fixtureRoot, request.absoluteUrl)) {
        Response response;
        response.status = fixture->status;
        response.contentType = fixture->contentType;
        response.body = fixture->body;
        return response;
    }
    // Checked before the host, so a /stall/ path stalls on the web host too.
    if (request.path.startsWith("/stall/"))
        return ImageHost::stall();
    if (request.host == CatalogueIds::WebHost.toUtf8())
        return Catalogue::webPage(request);
    if (ImageHost::servesHost(request.host))
        return ImageHost::image(request);
    return Response::html(502, "<html><head><title>502 Bad Gateway</title></head><body><h1>Bad Gateway</h1>\n"
                               "<p>The fake site serves no host of this name.</p></body></html>\n");
}

// Opened per line and appended, so that the tests may truncate the log at any time
// and always read complete lines.
void Site::log(const Request &request) const
{
    // An empty log path turns logging off.
    if (m_logPath.isEmpty())
        return;
    QFile file(m_logPath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(request.method + ' ' + request.absoluteUrl + '\n');
}
