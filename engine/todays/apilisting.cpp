// SPDX-License-Identifier: MIT
#include "todays/apilisting.h"

#include "fetch/partfile.h"
#include "fetch/retrybudget.h"
#include "run/runview.h"
#include "shell/commandlines.h"
#include "shell/shell.h"
#include "text/listinglimits.h"
#include "text/siteprofile.h"
#include "todays/apicalls.h"

#include <QUrl>

namespace {

// Pages of the listing asked for at once, when the album page says they exist.
constexpr int PagesAskedAtOnce = 8;
QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString parameter(const QString &name, const QString &value)
{
    return u'&' + name + u'=' + value;
}

// The body without the status line curl added at its end; empty unless the status was 200.
QByteArray okBody(const QString &output)
{
    QByteArray body = output.toUtf8();
    body.replace('\r', '\n');
    const qsizetype lastLine = body.lastIndexOf('\n');
    if (lastLine < 0 || body.mid(lastLine + 1).trimmed() != "200")
        return {};
    return body.left(lastLine);
}

// The body of the API's answer at the address; empty unless it came with status 200.
QByteArray apiBody(const QString &address, const QString &scratchFolder)
{
    const std::unique_ptr<QTemporaryFile> config =
        PartFile::createHolding(scratchFolder, CommandLines::urlConfig(address).toUtf8());
    if (!config)
        return {};
    Shell shell;
    shell.Execute(CommandLines::apiCall(config->fileName()));
    return okBody(shell.Result());
}

// A busy service (429, 503) may name how long to wait; other statuses' waits are not read.
bool namesItsWait(int status)
{
    return status == 429 || status == 503;
}

} // namespace

ApiListing::ApiListing(RunView &view, QString scratchFolder, Album album, QString key,
                       bool usersKey, std::function<QString()> freshKey, bool largest)
    : m_view(view), m_scratchFolder(std::move(scratchFolder)), m_album(std::move(album)),
      m_key(std::move(key)), m_freshKeyTried(usersKey), m_freshKey(std::move(freshKey)),
      m_largest(largest)
{}

QString ApiListing::pageAddress(int page) const
{
    QString address = ApiEndpoint + QStringLiteral("?method=") + ListingMethod +
                      parameter(ApiKeyParameter, encoded(m_key)) +
                      parameter(AlbumIdParameter, encoded(m_album.id));
    if (!m_album.ownerNsid.isEmpty())
        address += parameter(OwnerParameter, encoded(m_album.ownerNsid));
    QString extras = ListingExtras + u',' + FactsExtras;
    if (m_largest)
        extras += u',' + LargerSizeExtras;
    return address + parameter(PerPageParameter, QString::number(PhotosPerApiPage)) +
           parameter(PageParameter, QString::number(page)) + u'&' + ListingMediaParameters +
           parameter(ExtrasParameter, extras) + u'&' + ListingFormatParameters;
}

ApiListing::PageAnswer ApiListing::pageAnswerOf(const ApiCalls::Answer &answer)
{
    return {answer.body ? ApiReply::parse(*answer.body) : ApiReply(), answer.status,
            namesItsWait(answer.status) ? answer.retryAfterSeconds : -1};
}

ApiListing::PageAnswer ApiListing::askPage(int page) const
{
    const QStringList address{pageAddress(page)};
    return pageAnswerOf(ApiCalls::answers(address, m_scratchFolder).value(0));
}

ApiListing::PageAnswer ApiListing::fetchAnswer(int page)
{
    if (!m_ahead.isEmpty())
        return m_ahead.takeFirst();
    // The pages an album of the count the page gives fills: asked for side by side, each
    // round trip costs the whole run its time.
    const qsizetype pagesFilled = (m_album.count + PhotosPerApiPage - 1) / PhotosPerApiPage;
    const int expectedPages = int(qBound(qsizetype(1), pagesFilled, qsizetype(PagesAskedAtOnce)));
    if (page != 1 || expectedPages == 1)
        return askPage(page);
    QStringList addresses;
    for (int next = 1; next <= expectedPages; ++next)
        addresses.append(pageAddress(next));
    for (const ApiCalls::Answer &answer : ApiCalls::answers(addresses, m_scratchFolder))
        m_ahead.append(pageAnswerOf(answer));
    return m_ahead.takeFirst();
}

bool ApiListing::mayComeWhenAskedAgain(const PageAnswer &answer)
{
    if (answer.reply.ok)
        return false;
    // A reply that came whole says the same when asked again, unless it is the service's
    // own "not now"; one that did not come whole (cut short, unreadable) may come.
    if (answer.status == 200)
        return answer.reply.code == 0 || answer.reply.code == ServiceUnavailableCode;
    // No answer, a timeout, a busy or failing server; other refusals stand.
    return answer.status == 0 || answer.status == 408 || answer.status == 429 ||
           answer.status >= 500;
}

std::optional<ApiReply> ApiListing::replyFor(int page)
{
    PageAnswer answer = fetchAnswer(page);
    if (!answer.reply.ok && answer.reply.code == InvalidKeyCode && !m_freshKeyTried) {
        // The page's key lives an hour; the page hands out a fresh one.
        m_freshKeyTried = true;
        m_ahead.clear();
        m_key = m_freshKey();
        if (m_key.isEmpty())
            return std::nullopt;
        answer = fetchAnswer(page);
    }
    for (int retry = 0; mayComeWhenAskedAgain(answer) && RetryBudget::mayRetry(retry); ++retry) {
        const int seconds = RetryBudget::waitSeconds(retry, answer.retryAfterSeconds);
        if (!m_budget.take(seconds) || !m_view.waitUnlessCancelled(seconds))
            break;
        answer = askPage(page);
    }
    if (!answer.reply.ok)
        return std::nullopt;
    return answer.reply;
}

std::optional<QList<AlbumItem>> ApiListing::list()
{
    if (m_key.isEmpty())
        return std::nullopt;
    AlbumItems items;
    int lastPage = ListingLimits::ApiPages;
    for (int page = 1; page <= lastPage && !items.isFull(); ++page) {
        if (page > 1 && m_view.cancelRequested()) {
            m_cutShort = true;
            break;
        }
        const std::optional<ApiReply> reply = replyFor(page);
        // The pages before one that never came are the album's first items, in order:
        // kept, for a run that goes on with them and says the listing fell short.
        if (!reply && page > 1) {
            m_cutShort = true;
            m_ahead.clear();
            break;
        }
        if (!reply)
            return std::nullopt;
        // Only the page asked for is taken: a reply that names another could lead the
        // listing round in circles. On the first page it makes the API unusable.
        if (reply->page != page) {
            if (page == 1)
                return std::nullopt;
            break;
        }
        if (page == 1) {
            m_total = reply->total > 0 ? reply->total : -1;
            m_title = reply->title;
            m_ownerName = reply->ownerName;
        }
        for (const AlbumItem &item : reply->photos)
            items.add(item);
        m_view.listingProgress(items.size(), m_album.count);
        // A later reply may say there are fewer pages, never more. A page may come empty
        // (its photos not shown to everyone) with more after it.
        lastPage = qMin(lastPage, reply->pages);
        // Pages asked for ahead that the listing turned out not to have are dropped.
        if (page + 1 > lastPage)
            m_ahead.clear();
    }
    return items.take();
}

AlbumFacts ApiListing::albumFacts() const
{
    if (m_key.isEmpty())
        return {};
    QString address = ApiEndpoint + QStringLiteral("?method=") + AlbumInfoMethod +
                      parameter(ApiKeyParameter, encoded(m_key)) +
                      parameter(AlbumIdParameter, encoded(m_album.id));
    if (!m_album.ownerNsid.isEmpty())
        address += parameter(OwnerParameter, encoded(m_album.ownerNsid));
    return ApiReply::albumFactsOf(
        apiBody(address + u'&' + ListingFormatParameters, m_scratchFolder));
}
