/*
 * Turns a raw request head into a Request. The request line must have three space-separated parts,
 * ending in an HTTP version. The target is either origin-form, with the host taken from the Host
 * header, or an absolute http address. Either way it is cut into host, path and query.
 */
#include "request.h"

#include <QList>

namespace {

// Header names match without regard to case, so name must already be lower case. The first
// matching line wins, and a line that starts with a colon is skipped.
QByteArray headerValue(const QList<QByteArray> &lines, const QByteArray &name)
{
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

// Drops everything from the first colon on: "Example.org:8080" gives "example.org".
QByteArray hostWithoutPort(const QByteArray &authority)
{
    const qsizetype colon = authority.indexOf(':');
    return (colon < 0 ? authority : authority.left(colon)).toLower();
}

// The fragment is dropped before the query is split, so "/a?b#c" gives path "/a" and query "b". An
// empty path becomes "/".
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

} // namespace

std::optional<Request> Request::fromHead(const QByteArray &head)
{
    // Splitting on LF and then chopping a trailing CR makes CRLF and bare-LF heads parse alike.
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // A double space or a missing version gives more or fewer than three parts, and the head is
    // refused.
    const QList<QByteArray> requestLine = lines.value(0).split(' ');
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/"))
        return std::nullopt;

    Request request;
    request.method = requestLine.at(0);
    const QByteArray &target = requestLine.at(1);
    const QByteArray scheme("http://");

    if (target.startsWith('/')) {
        const QByteArray authority = headerValue(lines.mid(1), "host");
        if (authority.isEmpty())
            return std::nullopt;
        request.absoluteUrl = scheme + authority + target;
        request.host = hostWithoutPort(authority);
        splitTarget(target, request);
        return request;
    }

    if (target.size() <= scheme.size() || target.left(scheme.size()).toLower() != scheme)
        return std::nullopt;
    request.absoluteUrl = target;
    const QByteArray rest = target.mid(scheme.size());
    qsizetype authorityEnd = rest.size();
    for (const char stop : {'/', '?', '#'}) {
        const qsizetype at = rest.indexOf(stop);
        if (at >= 0 && at < authorityEnd)
            authorityEnd = at;
    }
    request.host = hostWithoutPort(rest.left(authorityEnd));
    splitTarget(rest.mid(authorityEnd), request);
    return request;
}
