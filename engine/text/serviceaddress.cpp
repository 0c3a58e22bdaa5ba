// SPDX-License-Identifier: MIT
#include "text/serviceaddress.h"

#include "text/siteprofile.h"

#include <algorithm>
#include <QRegularExpression>
#include <QUrl>
#include <utility>

namespace ServiceAddress {

namespace {

// scheme, host, then nothing but an optional :443/:80 before the path, query or end.
QString hostOf(const QString &address, const QString &scheme, const QString &defaultPort)
{
    static const QRegularExpression form(
        QStringLiteral("^([a-z]+)://([a-z0-9.-]+)(?::([0-9]+))?(?:[/?#]|$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(address);
    if (!match.hasMatch() || match.captured(1).toLower() != scheme)
        return {};
    const QString port = match.captured(3);
    // The port is compared as text with the caller's default, so "0443" is refused as well as
    // "8443".
    if (!port.isEmpty() && port != defaultPort)
        return {};
    // The whole address is checked, path and query included: any space or control character
    // anywhere refuses it.
    for (const QChar c : address) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return {};
    }
    return match.captured(2).toLower();
}

bool isImageHost(const QString &host)
{
    static const QRegularExpression name(QStringLiteral("^[a-z0-9-]+$"));
    // Exactly one label of letters, digits and hyphens may stand before the domain: "a.b" in front
    // of it is refused, and so is nothing at all.
    return host.endsWith(ImageHostDomain) &&
           name.match(host.left(host.size() - ImageHostDomain.size())).hasMatch();
}

bool isServiceHost(const QString &host)
{
    return ServiceHosts.contains(host) || isImageHost(host);
}

bool isBlank(QChar c)
{
    // Copied text also brings zero-width spaces, joiners and marks of direction.
    return c.isSpace() || c.category() == QChar::Other_Format;
}

// Spaces and format characters go from both ends; text that is all blank gives an empty string.
QString withoutBlankEnds(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.sliced(begin, end - begin);
}

QString withoutSpaces(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        if (!isBlank(c))
            kept.append(c);
    }
    return kept;
}

// The pairs that set an address off from the text around it.
constexpr std::pair<char16_t, char16_t> Wrappers[] = {
    {u'<', u'>'},           {u'"', u'"'},           {u'\'', u'\''},
    {u'(', u')'},           {u'[', u']'},           {u'\u201c', u'\u201d'},
    {u'\u2018', u'\u2019'}, {u'\u00ab', u'\u00bb'}, {u'`', u'`'},
};

// A closer whose opener appears nowhere in the text, as in ".../72)", is the sentence's own
// bracket. Quote pairs whose two sides are the same character are left out, since their opener
// would always be found.
bool isUnopenedClosing(const QString &text)
{
    const QChar last = text.back();
    return std::ranges::any_of(Wrappers, [&](const auto &pair) {
        return last == QChar(pair.second) && pair.first != pair.second &&
               !text.contains(QChar(pair.first));
    });
}

// Front and back must come from the same pair: "<x)" is not wrapped.
bool isWrapped(const QString &text)
{
    return text.size() >= 2 && std::ranges::any_of(Wrappers, [&](const auto &pair) {
               return text.front() == QChar(pair.first) && text.back() == QChar(pair.second);
           });
}

QString withoutSurroundings(const QString &text)
{
    static const QString sentenceEnds = QStringLiteral(".,;:!?");
    QString address = withoutBlankEnds(text);
    for (;;) {
        // A mail program that wraps a long line breaks an address inside its angle
        // brackets, where no space belongs to it (RFC 3986, appendix C).
        if (isWrapped(address) && address.front() == u'<')
            address = withoutSpaces(address.sliced(1, address.size() - 2));
        else if (isWrapped(address))
            address = withoutBlankEnds(address.sliced(1, address.size() - 2));
        else if (!address.isEmpty() &&
                 (sentenceEnds.contains(address.back()) || isUnopenedClosing(address)))
            address = withoutBlankEnds(address.chopped(1));
        else
            return address;
    }
}

// Exact, case-sensitive match: callers pass a lower-cased host.
bool isServiceWebHost(const QString &host)
{
    return std::ranges::any_of(TodaysWebHosts, [&](const QString &web) { return host == web; });
}

bool isPageOfTheService(const QString &address)
{
    // An address pasted without a scheme is judged as http, which the test below accepts alike
    // with https.
    const QString withScheme =
        address.contains(QStringLiteral("://")) ? address : QStringLiteral("http://") + address;
    const QUrl url(withScheme, QUrl::StrictMode);
    // A bare host, or one followed by "/" only, names no page.
    return url.isValid() && url.path().size() > 1 &&
           (isServiceHttps(withScheme) || isServiceHttp(withScheme));
}

// The site's root followed at once by an address of the service: the field's own start
// left in front of an address pasted after it rather than over it.
QString withoutRootInFront(const QString &address)
{
    // One or more slashes may follow the root host before the pasted address begins.
    static const QRegularExpression root(QStringLiteral("^https?://([a-z0-9.-]+)/+"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = root.match(address);
    if (!match.hasMatch() || !isServiceWebHost(match.captured(1).toLower()))
        return address;
    const QString rest = address.sliced(match.capturedEnd());
    return isPageOfTheService(rest) ? rest : address;
}

} // namespace

QString fromPasted(const QString &text)
{
    // Surroundings go first, so the root is looked for at the real start of the address.
    const QString address = withoutRootInFront(withoutSurroundings(text));
    const QStringList found = addressesIn(address);
    // One address found among the words is taken. None or several leave the cleaned text as it is,
    // for the caller to judge.
    return found.size() == 1 ? found.constFirst() : address;
}

QStringList addressesIn(const QString &text)
{
    // Words, and addresses pasted twice with nothing between them.
    static const QRegularExpression boundaries(QStringLiteral("\\s+|(?=https?://)"),
                                               QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    // The whole text is cleaned before splitting, so spaces a mail program put inside angle
    // brackets are gone before they could part words.
    for (const QString &word : withoutSurroundings(text).split(boundaries, Qt::SkipEmptyParts)) {
        const QString address = withoutRootInFront(withoutSurroundings(word));
        // A bare host ("flickr.com" in a sentence) names no page.
        if (isPageOfTheService(address))
            found.append(address);
    }
    // The same address pasted twice is still one.
    found.removeDuplicates();
    return found;
}

bool isServiceHttps(const QString &address)
{
    return isServiceHost(hostOf(address, QStringLiteral("https"), QStringLiteral("443")));
}

bool isServiceHttp(const QString &address)
{
    return isServiceHost(hostOf(address, QStringLiteral("http"), QStringLiteral("80")));
}

bool isImageHttps(const QString &address)
{
    // A fragment would make curl fetch only what comes before it (the host's root, say).
    static const QRegularExpression pathOnly(QStringLiteral("^https://[^/?#]+/[^?#]+$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // At least one character must follow the slash after the host; hostOf then checks the host,
    // the port and any space or control character.
    return pathOnly.match(address).hasMatch() &&
           isImageHost(hostOf(address, QStringLiteral("https"), QStringLiteral("443")));
}

bool isVideoStreamHttps(const QString &address)
{
    // No fragment, which curl would leave off; no "." or ".." segment (encoded or not),
    // which would lead out of /video/.
    static const QRegularExpression form(QStringLiteral("^https://[^/?#]+(/[^?#]+)(?:\\?[^#]*)?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Matches "/./", "/../", "/%2e/" or "/%2E%2e", each either followed by "/" or ending the path.
    static const QRegularExpression dotSegment(QStringLiteral("/(?:\\.|%2e){1,2}(?:/|$)"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(address);
    // Dot segments are looked for in the path before the prefix test, so "/video/../x" is refused
    // though it starts with the prefix.
    return match.hasMatch() && !dotSegment.match(match.captured(1)).hasMatch() &&
           match.captured(1).startsWith(VideoStreamPath) &&
           isImageHost(hostOf(address, QStringLiteral("https"), QStringLiteral("443")));
}

bool mayRedirect(const QString &from, const QString &to)
{
    // From http, both http and https on the service may follow; from https, only https may.
    const bool fromHttps = from.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
    return isServiceHttps(to) || (!fromHttps && isServiceHttp(to));
}

PageKind kindOf(const QString &address)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    if (scheme != QStringLiteral("https") && scheme != QStringLiteral("http"))
        return PageKind::Other;
    const QString host = url.host().toLower();
    // Tested first, so the sign-in host is SignIn whatever the web-host list holds.
    if (host == SignInHost)
        return PageKind::SignIn;
    if (!std::ranges::any_of(TodaysWebHosts, [&](const QString &web) { return host == web; }))
        return PageKind::Other;
    // The first pattern that matches wins, so the sign-in path outranks every other kind; the
    // order here is the order of precedence.
    static const std::pair<QRegularExpression, PageKind> kinds[] = {
        {QRegularExpression(SignInPathPattern), PageKind::SignIn},
        {QRegularExpression(AlbumPathPattern), PageKind::Album},
        {QRegularExpression(AlbumsListPathPattern), PageKind::AlbumsList},
        {QRegularExpression(PhotoPathPattern), PageKind::Photo},
        {QRegularExpression(GalleryPathPattern), PageKind::Gallery},
        {QRegularExpression(FavoritesPathPattern), PageKind::Favorites},
        {QRegularExpression(GroupPathPattern), PageKind::Group},
        {QRegularExpression(PhotostreamPathPattern), PageKind::Photostream},
    };
    // The path is matched in its encoded form, so an encoded character is never decoded into one a
    // pattern would accept.
    const QString path = url.path(QUrl::FullyEncoded);
    for (const auto &[pattern, kind] : kinds) {
        if (pattern.match(path).hasMatch())
            return kind;
    }
    return PageKind::Other;
}

QString largeVariantOf(const QString &imageAddress)
{
    static const QRegularExpression name(
        QStringLiteral("^(.*/[0-9]+_[0-9a-f]+)(?:_[a-z0-9]{1,2})?\\.jpg$"));
    const QRegularExpressionMatch match = name.match(imageAddress);
    if (!match.hasMatch())
        return {};
    return match.captured(1) + QStringLiteral("_b.jpg");
}

QString originalFileNameOf(const QString &imageAddress)
{
    static const QRegularExpression name(QStringLiteral("^[^?#]*/([0-9]+_[0-9a-f]+_") +
                                         OriginalSuffix +
                                         QStringLiteral("\\.(?:jpg|png|gif|webp))$"));
    // isImageHttps comes first, so a query, a fragment or a foreign host gives an empty name; a
    // failed match captures an empty one too.
    return isImageHttps(imageAddress) ? name.match(imageAddress).captured(1) : QString();
}

QString sizedFileNameOf(const QString &imageAddress, const QString &sizeKey)
{
    // One expression for every key: compiling one a call costs more than the whole match.
    static const QRegularExpression name(
        QStringLiteral("/([0-9]+_[0-9a-f]+_([0-9a-z]{1,2})\\.jpg)$"));
    if (!isImageHttps(imageAddress))
        return {};
    const QRegularExpressionMatch match = name.match(imageAddress);
    // On a failed match both captures are empty, so the result is empty too.
    return match.captured(2) == sizeKey ? match.captured(1) : QString();
}

QString withScheme(const QString &address)
{
    // Only a leading "//" gets a scheme; a path such as "/x" is returned unchanged.
    return address.startsWith(QStringLiteral("//")) ? QStringLiteral("https:") + address : address;
}

} // namespace ServiceAddress
