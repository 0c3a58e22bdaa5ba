// SPDX-License-Identifier: MIT
#include "server/site.h"

#include "catalogue/catalogueids.h"
#include "catalogue/fixturestore.h"
#include "server/catalogue.h"
#include "server/imagehost.h"
#include "server/otherpages.h"
#include "server/todaysapi.h"

#include <QFile>

namespace {

const QByteArray WebHost = CatalogueIds::WebHost.toUtf8();
const QByteArray BareWebHost = "flickr.com";
const QByteArray ApiHost = "api.flickr.com";
const QByteArray LiveImagesHost = CatalogueIds::LiveImageHost.toUtf8();
const QByteArray ShortLinkHost = "flic.kr";
const QByteArray SignInHost = "identity.flickr.com";

// Today's image hosts besides live: the farm hosts the API named through the 2010s.
bool isTodaysFarmHost(const QByteArray &host)
{
    return host.startsWith("farm") && host.endsWith(".staticflickr.com");
}

// The hosts that exist today only over https.
bool isHttpsOnlyHost(const QByteArray &host)
{
    return host == BareWebHost || host == ApiHost || host == LiveImagesHost ||
           host == ShortLinkHost;
}

QByteArray pathAndQuery(const Request &request)
{
    return request.query.isEmpty() ? request.path : request.path + '?' + request.query;
}

Response toHttps(const Request &request, const QByteArray &host)
{
    return Response::redirect(301, "https://" + host + pathAndQuery(request));
}

Response badGateway()
{
    return Response::html(
        502, "<html><head><title>502 Bad Gateway</title></head><body><h1>Bad Gateway</h1>\n"
             "<p>The fake site serves no host of this name.</p></body></html>\n");
}

// A test's own page is sent as it asks: the header DeliveryHeader, never sent itself,
// names a broken delivery for its bytes ("close-delimited" or "short").
const QByteArray DeliveryHeader = "X-Fake-Delivery";
// The header TimesHeader, never sent either, makes the page answer only the first N
// requests for its address; the built-in catalogue answers the rest.
const QByteArray TimesHeader = "X-Fake-Times";

// N, or -1 for a page that answers every time.
int timesOf(const FixtureStore::Fixture &fixture)
{
    for (const auto &header : fixture.headers) {
        if (header.first.compare(TimesHeader, Qt::CaseInsensitive) == 0)
            return header.second.trimmed().toInt();
    }
    return -1;
}

// Status 0 closes the connection unanswered; 200 sends the body, then closes short of
// the twice as long a body it announced.
Response failureResponse(const FixtureStore::Fixture &failure)
{
    if (failure.status == 0)
        return Response::broken(Response::Delivery::HangUp, {}, -1);
    Response response = Response::html(failure.status, failure.body);
    response.contentType = failure.contentType;
    response.headers = failure.headers;
    if (failure.status == 200) {
        response.delivery = Response::Delivery::CutShort;
        response.announcedLength = 2 * failure.body.size() + 1;
    }
    return response;
}

Response fixtureResponse(const FixtureStore::Fixture &fixture)
{
    Response response;
    response.status = fixture.status;
    response.contentType = fixture.contentType;
    for (const auto &header : fixture.headers) {
        if (header.first.compare(TimesHeader, Qt::CaseInsensitive) == 0)
            continue;
        if (header.first.compare(DeliveryHeader, Qt::CaseInsensitive) != 0)
            response.headers.append(header);
        else if (header.second == "close-delimited")
            response.delivery = Response::Delivery::CloseDelimited;
        else if (header.second == "short") {
            // The whole body, announced as twice its length.
            response.delivery = Response::Delivery::CutShort;
            response.announcedLength = 2 * fixture.body.size();
        }
    }
    response.body = fixture.body;
    return response;
}

Response tunnel(const Request &request)
{
    if (request.port != 443)
        return Response::html(
            403,
            "<html><body><h1>Forbidden</h1><p>Tunnels lead to port 443 only.</p></body></html>\n");
    return Response::html(200, {});
}

QByteArray streamedPage()
{
    return "<a href=\"/photos/tester/1/in/set-1/\">This page never ends.</a>\n";
}

} // namespace

Site::Site(const QString &fixtureRoot, const QString &logPath)
    : m_fixtureRoot(fixtureRoot), m_logPath(logPath)
{}

Response Site::respond(const Request &request)
{
    if (request.isConnect())
        return tunnel(request);
    Response response = unheld(request);
    if (const std::optional<QByteArray> until =
            FixtureStore::readHold(m_fixtureRoot, request.absoluteUrl))
        response.heldUntilEndOf = *until;
    return response;
}

Response Site::unheld(const Request &request)
{
    if (const std::optional<FixtureStore::Fixture> failure =
            FixtureStore::takeFailure(m_fixtureRoot, request.absoluteUrl))
        return failureResponse(*failure);
    if (const std::optional<FixtureStore::Fixture> fixture =
            FixtureStore::read(m_fixtureRoot, request.absoluteUrl)) {
        const int times = timesOf(*fixture);
        if (times < 0 || m_served[request.absoluteUrl]++ < times)
            return fixtureResponse(*fixture);
    }
    if (request.path.startsWith("/stall/"))
        return ImageHost::stall();
    if (request.path.startsWith("/endless/"))
        return Response::broken(Response::Delivery::Endless, streamedPage(), -1);
    if (request.path.startsWith("/trickle/"))
        return Response::broken(Response::Delivery::Trickle, streamedPage(), -1);
    if (request.path.startsWith("/hangup/"))
        return Response::broken(Response::Delivery::HangUp, {}, -1);
    if (request.path.startsWith("/slow/"))
        return Response::broken(Response::Delivery::Slow, streamedPage(), -1);
    return builtIn(request);
}

Response Site::builtIn(const Request &request)
{
    if (request.scheme == "https")
        return overHttps(request);
    if (request.host == WebHost)
        return webHost(request);
    if (isHttpsOnlyHost(request.host))
        return toHttps(request, request.host);
    if (ImageHost::isFarmHost(request.host))
        return m_farmImages.image(request);
    return badGateway();
}

// The 2008 catalogue keeps its addresses; today's albums have moved to https.
Response Site::webHost(const Request &request)
{
    if (TodaysSite::isAlbumPath(request.path))
        return toHttps(request, WebHost);
    return Catalogue::webPage(request);
}

Response Site::overHttps(const Request &request)
{
    if (request.host == WebHost)
        return m_todaysSite.webPage(request);
    if (request.host == BareWebHost)
        return toHttps(request, WebHost);
    if (request.host == ApiHost) {
        m_todaysSite.noteApiRequest(request);
        return TodaysApi::answer(request);
    }
    if (request.host == LiveImagesHost || isTodaysFarmHost(request.host))
        return m_liveImages.image(request);
    if (request.host == ShortLinkHost)
        return TodaysSite::shortLink(request);
    if (request.host == SignInHost)
        return OtherPages::signInPage();
    return badGateway();
}

// Opened per line and appended, so that the tests may truncate the log at any time
// and always read complete lines.
void Site::log(const Request &request) const
{
    if (m_logPath.isEmpty())
        return;
    QFile file(m_logPath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(request.method + ' ' + request.absoluteUrl + '\n');
}
