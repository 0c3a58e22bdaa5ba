// SPDX-License-Identifier: MIT
#include "server/request.h"

namespace {

// Drops everything from the first colon and lowercases the rest, so "Example.COM:8080" gives
// "example.com".
QByteArray hostWithoutPort(const QByteArray &authority)
{
    const qsizetype colon = authority.indexOf(':');
    return (colon < 0 ? authority : authority.left(colon)).toLower();
}

// Reads what follows the first colon, e.g. "host:8080" gives 8080 and "host" gives defaultPort;
// toInt yields 0 when that text is not a number.
int portOf(const QByteArray &authority, int defaultPort)
{
    const qsizetype colon = authority.indexOf(':');
    return colon < 0 ? defaultPort : authority.mid(colon + 1).toInt();
}

// The fragment is cut first so that a '?' inside it is not taken for the query start, and an empty
// path becomes "/": "/a?b=1#c" sets path "/a" and query "b=1".
void splitTarget(const QByteArray &pathAndQuery, Request &request)
{
    QByteArray rest = pathAndQuery;
    const qsizetype fragment = rest.indexOf('#');
    if (fragment >= 0)
        rest.truncate(fragment);
    const qsizetype question = rest.indexOf('?');
    request.path = question < 0 ? rest : rest.left(question);
    request.query = question < 0 ? QByteArray() : rest.mid(question + 1);
    if (request.path.isEmpty())
        request.path = "/";
}

// Lines without a colon, or starting with one, are skipped; repeated names are all kept in order,
// and header() returns the first.
QList<std::pair<QByteArray, QByteArray>> parseHeaders(const QList<QByteArray> &lines)
{
    QList<std::pair<QByteArray, QByteArray>> headers;
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            headers.emplace_back(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return headers;
}

// HTTP/1.1 keeps the connection unless told otherwise, HTTP/1.0 only when asked.
bool wantsKeepAlive(const Request &request, const QByteArray &version)
{
    // Joins both headers with a comma so one search covers either; a missing header adds only an
    // empty string.
    const QByteArray connection =
        (request.header("connection") + ',' + request.header("proxy-connection")).toLower();
    // close wins even when keep-alive also appears.
    if (connection.contains("close"))
        return false;
    return version != "HTTP/1.0" || connection.contains("keep-alive");
}

bool readAbsoluteTarget(const QByteArray &target, Request &request)
{
    for (const QByteArray &scheme : {QByteArray("http"), QByteArray("https")}) {
        const QByteArray prefix = scheme + "://";
        if (target.size() <= prefix.size() || target.left(prefix.size()).toLower() != prefix)
            continue;
        request.scheme = scheme;
        request.absoluteUrl = target;
        const QByteArray rest = target.mid(prefix.size());
        qsizetype authorityEnd = rest.size();
        for (const char stop : {'/', '?', '#'}) {
            const qsizetype at = rest.indexOf(stop);
            if (at >= 0 && at < authorityEnd)
                authorityEnd = at;
        }
        request.host = hostWithoutPort(rest.left(authorityEnd));
        request.port = portOf(rest.left(authorityEnd), scheme == "https" ? 443 : 80);
        splitTarget(rest.mid(authorityEnd), request);
        return true;
    }
    return false;
}

} // namespace

// Linear scan in header order; the case-insensitive comparison matches "Host" and "host" alike.
QByteArray Request::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Looks through every Cookie header, splitting on ';'; names are trimmed and compared
// case-sensitively, the first match wins, and pairs without '=' or with nothing before it are
// skipped.
QByteArray Request::cookie(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare("cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &pair : value.split(';')) {
            const qsizetype equals = pair.indexOf('=');
            if (equals > 0 && pair.left(equals).trimmed() == name)
                return pair.mid(equals + 1).trimmed();
        }
    }
    return {};
}

std::optional<Request> Request::fromHead(const QByteArray &head, const QByteArray &scheme)
{
    // Splitting on LF and chopping a trailing CR accepts both CRLF and bare LF line ends.
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // The request line must split on single spaces into exactly three parts, so any extra space
    // makes it fail.
    const QList<QByteArray> requestLine = lines.value(0).split(' ');
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/"))
        return std::nullopt;

    Request request;
    request.method = requestLine.at(0);
    request.headers = parseHeaders(lines.mid(1));
    // Headers are parsed first because wantsKeepAlive reads Connection and Proxy-Connection from
    // them.
    request.keepAlive = wantsKeepAlive(request, requestLine.at(2));
    const QByteArray &target = requestLine.at(1);

    // A CONNECT target is an authority only: an empty target or one holding '/' is rejected, the
    // port defaults to 443, and path and query stay empty.
    if (request.isConnect()) {
        if (target.isEmpty() || target.contains('/'))
            return std::nullopt;
        request.absoluteUrl = target;
        request.scheme = "https";
        request.host = hostWithoutPort(target);
        request.port = portOf(target, 443);
        return request;
    }

    if (target.startsWith('/')) {
        const QByteArray authority = request.header("host");
        if (authority.isEmpty())
            return std::nullopt;
        request.scheme = scheme;
        request.absoluteUrl = scheme + "://" + authority + target;
        request.host = hostWithoutPort(authority);
        request.port = portOf(authority, scheme == "https" ? 443 : 80);
        splitTarget(target, request);
        return request;
    }

    // Any other target must be an absolute http or https address, so "*" or an ftp address is
    // rejected.
    if (!readAbsoluteTarget(target, request))
        return std::nullopt;
    return request;
}
