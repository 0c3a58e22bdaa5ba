// SPDX-License-Identifier: MIT
#include "fetch/pagefetch.h"

#include "fetch/partfile.h"
#include "fetch/privatefolder.h"
#include "shell/commandlines.h"
#include "shell/shell.h"
#include "text/serviceaddress.h"
#include "text/settext.h"
#include "text/textfields.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <QUrl>
#include <sys/resource.h>

namespace {

// The service sends a pasted address through a few hops at most (http to https, a
// short link, a Guest Pass, no "www.", a set address without its last slash).
constexpr int MaxRedirects = 5;
// curl's code for a bound that ran out.
constexpr int CurlTimedOut = 28;
// curl's code for a body it could not write (a full disk).
constexpr int CurlWriteFailed = 23;
// What the shell gives for a curl that a file size limit ended.
constexpr int KilledByFileSizeLimit = 128 + SIGXFSZ;

// True when the user's own file size limit is below a page's bound: a page it ends did
// not fit on the disk, where one that meets the bound itself is the server's doing.
bool userLimitBelowPageBound()
{
    rlimit limit{};
    return ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
           limit.rlim_cur < rlim_t(CommandLines::PageBytes);
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QString withScheme(const QString &address)
{
    return address.contains(QStringLiteral("://")) ? address : QStringLiteral("http://") + address;
}

// What the fetch's one line says: "status exit redirect words...", the redirect perhaps
// empty, curl's words with spaces in them.
struct Answer
{
    int status = 0;
    int curlExit = -1;
    QString redirect;
    QString curlError;
};

// The address a run starts from may carry a user and password (sets of 2008 were shared
// so); the hops after it may not.
bool mayStartAt(const QString &address)
{
    if (ServiceAddress::isServiceHttps(address) || ServiceAddress::isServiceHttp(address))
        return true;
    QUrl url(address);
    if (!url.isValid() || url.userInfo().isEmpty())
        return false;
    url.setUserInfo(QString());
    const QString bare = url.toString(QUrl::FullyEncoded);
    return ServiceAddress::isServiceHttps(bare) || ServiceAddress::isServiceHttp(bare);
}

bool isHttps(const QString &address)
{
    return address.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

Answer answerOf(const QString &output)
{
    QString line;
    for (const QString &field : Fields(output, LineEnd)) {
        if (!field.trimmed().isEmpty()) {
            line = field.trimmed();
            break;
        }
    }
    const QStringList fields = line.split(u' ');
    Answer answer;
    answer.status = fields.value(0).toInt();
    bool ok = false;
    const int exitCode = fields.value(1).toInt(&ok);
    answer.curlExit = ok ? exitCode : -1;
    answer.redirect = fields.value(2);
    answer.curlError = fields.mid(3).join(u' ').trimmed();
    return answer;
}

Failed failureOf(const Answer &answer, const QString &address)
{
    if (answer.curlExit == CurlTimedOut)
        return Failure{Failure::Cause::TimedOut, address, {}};
    if (answer.status == 0)
        return Failure{Failure::Cause::Unreachable, QUrl(address).host(),
                       answer.curlError.isEmpty() ? QStringLiteral("curl failed")
                                                  : answer.curlError};
    if (answer.status != 200)
        return Failure{Failure::Cause::HttpStatus, address, SetText::statusLine(answer.status)};
    // A 200 whose body broke off (closed short of its length, past the size bound) is no
    // page: read, it would list part of an album as the whole.
    if (answer.curlExit != 0)
        return Failure{Failure::Cause::Unreachable, QUrl(address).host(),
                       answer.curlError.isEmpty() ? QStringLiteral("curl failed")
                                                  : answer.curlError};
    return {};
}

} // namespace

bool Landing::cameOverHttps() const
{
    return isHttps(address);
}

PageFetch::PageFetch(QString cookieJar) : m_cookieJar(std::move(cookieJar)) {}

Landing PageFetch::fetch(const QString &address) const
{
    Landing landing;
    landing.address = withScheme(address);
    if (ServiceAddress::kindOf(landing.address) == ServiceAddress::PageKind::SignIn) {
        landing.failure = Failure{Failure::Cause::SignInWall, address, {}};
        return landing;
    }
    landing.failure = Failure::noSet();
    if (!mayStartAt(landing.address))
        return landing;
    if (Failed failed = PrivateFolder::ensure()) {
        landing.failure = failed;
        return landing;
    }
    const QString scratchFolder = PrivateFolder::location();
    landing.body = PartFile::create(scratchFolder);
    if (!landing.body) {
        landing.failure = Failure::cannotWrite(scratchFolder);
        return landing;
    }
    for (int hop = 0; hop <= MaxRedirects; ++hop) {
        const std::unique_ptr<QTemporaryFile> config = PartFile::createHolding(
            scratchFolder, CommandLines::urlConfig(landing.address).toUtf8());
        if (!config) {
            landing.failure = Failure::cannotWrite(scratchFolder);
            return landing;
        }
        const CommandLines::Scheme scheme =
            isHttps(landing.address) ? CommandLines::Scheme::Https : CommandLines::Scheme::Http;
        Shell shell;
        shell.Execute(
            CommandLines::pageFetch(config->fileName(), scheme, m_cookieJar, landing.bodyPath()));
        const Answer answer = answerOf(shell.Result());
        landing.status = answer.status;
        // The page did not fit on the disk: ours to say, not the service's.
        if (answer.curlExit == CurlWriteFailed ||
            (shell.exitStatus() == KilledByFileSizeLimit && userLimitBelowPageBound())) {
            landing.failure = Failure{Failure::Cause::CannotWrite, scratchFolder,
                                      answer.curlExit == CurlWriteFailed
                                          ? answer.curlError
                                          : QString::fromLocal8Bit(std::strerror(EFBIG))};
            return landing;
        }
        if (!isRedirect(answer.status) || answer.redirect.isEmpty() ||
            answer.curlExit == CurlTimedOut) {
            landing.failure = failureOf(answer, landing.address);
            return landing;
        }
        if (ServiceAddress::kindOf(answer.redirect) == ServiceAddress::PageKind::SignIn) {
            landing.failure = Failure{Failure::Cause::SignInWall, address, {}};
            return landing;
        }
        if (!ServiceAddress::mayRedirect(landing.address, answer.redirect))
            return landing;
        landing.address = answer.redirect;
    }
    // Past the last hop allowed, with the run's failure as it stands: no set.
    return landing;
}
