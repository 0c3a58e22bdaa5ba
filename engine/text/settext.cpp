// SPDX-License-Identifier: MIT
#include "text/settext.h"

#include "text/listinglimits.h"
#include "text/outsidetext.h"
#include "text/siteprofile.h"
#include "text/textfields.h"

#include <QDir>
#include <QHash>
#include <QSet>

namespace SetText {

namespace {

bool isAsciiDigit(QChar c)
{
    // Only ASCII digits: QChar::isDigit would also accept the digits of other scripts.
    return c >= u'0' && c <= u'9';
}

bool hasSpaceOrControl(const QString &text)
{
    for (const QChar c : text) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// Where the authority of an address ends: at its first "/", "?" or "#" after it starts.
qsizetype authorityEnd(const QString &address, qsizetype start)
{
    qsizetype end = address.size();
    for (const QChar stop : {u'/', u'?', u'#'}) {
        const qsizetype at = address.indexOf(stop, start);
        if (at >= 0 && at < end)
            end = at;
    }
    return end;
}

} // namespace

QString extractSet(const QString &photoLinks)
{
    return NthField(NthField(photoLinks, SetLinkMarker, 2), QStringLiteral("/"), 1);
}

QString extractJPG(const QString &address)
{
    const QString slash = QStringLiteral("/");
    // The last "/"-separated field up to its first ".": ".../123_ab_m.jpg" gives "123_ab_m".
    return NthField(NthField(address, slash, CountFields(address, slash)), QStringLiteral("."), 1);
}

QString largeAddressOf(const QString &imageAddress)
{
    // The order matters: "x_m.jpg" first becomes "x.jpg", then "x_b.jpg". Any other name just
    // gains "_b" before ".jpg".
    return Replace(Replace(imageAddress, QStringLiteral("_m.jpg"), QStringLiteral(".jpg")),
                   QStringLiteral(".jpg"), QStringLiteral("_b.jpg"));
}

QStringList linkLines(const QString &list)
{
    QStringList links;
    for (const QString &line : Fields(list, LineEnd)) {
        // Anything else is the untrimmed rest of a line that held no proper link;
        // glued to the site root it could even name another host.
        if (line.startsWith(u'/'))
            links.append(line);
    }
    return links;
}

QStringList distinct(const QStringList &texts)
{
    QStringList once;
    // The set only answers whether a text was seen; the list keeps each text once, where it first
    // appeared.
    QSet<QString> seen;
    for (const QString &text : texts) {
        if (!seen.contains(text)) {
            seen.insert(text);
            once.append(text);
        }
    }
    return once;
}

QStringList distinctLinkLines(const QString &list)
{
    return distinct(linkLines(list));
}

QStringList furtherPageLinks(const QString &list)
{
    QStringList pages = linkLines(list);
    // The last link line is left out before duplicates are removed; then at most
    // ListingLimits::PageLinks links are kept, in page order.
    if (!pages.isEmpty())
        pages.removeLast();
    return distinct(pages).mid(0, ListingLimits::PageLinks);
}

bool isSetIdentifier(const QString &text)
{
    // Empty text is no identifier; otherwise any run of ASCII digits is one, "0" included.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!isAsciiDigit(c))
            return false;
    }
    return true;
}

bool isClassicImageAddress(const QString &address)
{
    const QString &scheme = ImageHostPrefix;
    const QString &domain = ClassicImageDomain;
    // No image address has a fragment; curl would fetch only what comes before it.
    if (!address.startsWith(scheme) || hasSpaceOrControl(address) || address.contains(u'#'))
        return false;
    qsizetype at = scheme.size();
    const qsizetype digitsStart = at;
    // One or more digits must follow the prefix, then the domain at once: prefix, "12", domain.
    while (at < address.size() && isAsciiDigit(address.at(at)))
        ++at;
    if (at == digitsStart || QStringView(address).mid(at, domain.size()) != domain)
        return false;
    at += domain.size();
    // ":80" is accepted only when a "/" follows it; at moves onto that "/" so the last test sees
    // it.
    if (QStringView(address).mid(at, 4) == u":80/")
        at += 3;
    // Only a path may follow: a ":" would start a port, an "@" make the rest the host.
    return at < address.size() && address.at(at) == u'/';
}

QString withoutPassword(const QString &address)
{
    const qsizetype schemeEnd = address.indexOf(QStringLiteral("://"));
    // With no "://", the authority is taken to start at the very beginning.
    const qsizetype start = schemeEnd < 0 ? 0 : schemeEnd + 3;
    const qsizetype end = authorityEnd(address, start);
    // Searching backwards from the authority's end finds its last "@"; an "@" in the path or query
    // is never seen.
    const qsizetype at = address.lastIndexOf(u'@', end - 1);
    if (at < start)
        return address;
    const qsizetype colon = address.indexOf(u':', start);
    if (colon < 0 || colon > at)
        return address;
    QString shown = address;
    return shown.remove(colon, at - colon);
}

QString statusLine(int status)
{
    // Only these codes get a phrase: 404 gives "404 Not Found", while 418 gives just "418".
    static const QHash<int, QString> phrases = {
        {400, QStringLiteral("Bad Request")},
        {401, QStringLiteral("Unauthorized")},
        {403, QStringLiteral("Forbidden")},
        {404, QStringLiteral("Not Found")},
        {405, QStringLiteral("Method Not Allowed")},
        {408, QStringLiteral("Request Timeout")},
        {410, QStringLiteral("Gone")},
        {429, QStringLiteral("Too Many Requests")},
        {451, QStringLiteral("Unavailable For Legal Reasons")},
        {500, QStringLiteral("Internal Server Error")},
        {501, QStringLiteral("Not Implemented")},
        {502, QStringLiteral("Bad Gateway")},
        {503, QStringLiteral("Service Unavailable")},
        {504, QStringLiteral("Gateway Timeout")},
    };
    const QString phrase = phrases.value(status);
    return phrase.isEmpty() ? QString::number(status) : QString::number(status) + u' ' + phrase;
}

namespace {

// "ERROR!  ADDRESS" and what it is: the address as the user typed it, but for its password
// and anything that could break the line it stands on.
QString notAnAlbum(const Failure &failure, const QString &what)
{
    return QStringLiteral("ERROR!  ") + shownAddress(failure.subject) + what;
}

} // namespace

QString shownAddress(const QString &address)
{
    // The password is removed first, then each steering character is percent-encoded, so the shown
    // address stays on one line.
    return OutsideText::address(withoutPassword(address));
}

QString failureMessage(const Failure &failure)
{
    // NoSet leaves the switch and gets the general message at the end.
    switch (failure.cause) {
    case Failure::Cause::NoSet:
        break;
    case Failure::Cause::NoCurl:
        return QStringLiteral("ERROR!  Albumhaul needs the curl program, which could not be "
                              "found or run, so no photo was downloaded.");
    case Failure::Cause::Unreachable:
        return QStringLiteral("ERROR!  Albumhaul could not reach ") +
               OutsideText::address(failure.subject) + QStringLiteral(": ") +
               OutsideText::plain(failure.detail) + u'.';
    case Failure::Cause::HttpStatus:
        return QStringLiteral("ERROR!  The service answered ") +
               OutsideText::plain(failure.detail) + QStringLiteral(" for ") +
               OutsideText::address(withoutPassword(failure.subject)) + u'.';
    case Failure::Cause::TimedOut:
        return QStringLiteral("ERROR!  The service did not answer ") +
               OutsideText::address(withoutPassword(failure.subject)) + QStringLiteral(" in time.");
    case Failure::Cause::PhotoPage:
        return notAnAlbum(failure, QStringLiteral(" is the page of one photo, not of an album."));
    case Failure::Cause::Photostream:
        return notAnAlbum(failure, QStringLiteral(" is a photostream, not an album."));
    case Failure::Cause::AlbumsList:
        return notAnAlbum(failure,
                          QStringLiteral(" lists albums: paste the address of one of them."));
    case Failure::Cause::Gallery:
        return notAnAlbum(failure, QStringLiteral(" is a gallery, not an album."));
    case Failure::Cause::Group:
        return notAnAlbum(failure, QStringLiteral(" is a group, not an album."));
    case Failure::Cause::Favorites:
        return notAnAlbum(failure, QStringLiteral(" is favorites, not an album."));
    case Failure::Cause::SignInWall:
        return notAnAlbum(failure,
                          QStringLiteral(" can be seen only by signing in to the service."));
    case Failure::Cause::SeveralAddresses:
        return QStringLiteral("ERROR!  ") + failure.subject +
               QStringLiteral(" addresses were given as one: give one address at a time.");
    case Failure::Cause::CannotCreate:
    case Failure::Cause::CannotWrite:
        return QStringLiteral("ERROR!  Albumhaul could not write to ") +
               QDir::toNativeSeparators(failure.subject) + QStringLiteral(": ") +
               OutsideText::plain(failure.detail) + u'.';
    }
    return QStringLiteral("ERROR!  Please provide a properly formatted Flickr Set URL!");
}

QString lastClause(const QString &complaint)
{
    const QString line = complaint.trimmed();
    // The last ": " counts, so "a: b: c" gives "c"; with none, the whole trimmed line is returned.
    const qsizetype colon = line.lastIndexOf(QStringLiteral(": "));
    return colon < 0 ? line : line.mid(colon + 2);
}

QString completionMessage(const QString &setIdentifier, int count, const QString &address)
{
    return QStringLiteral("The Flickr Set '") + setIdentifier +
           QStringLiteral("' was downloaded with ") + Str(count) +
           QStringLiteral(" photos from url '") + address +
           QStringLiteral("' by Albumhaul.  Why not donate a dollar?");
}

QString videosSentence(qsizetype videos)
{
    // Zero or a negative count gives an empty string, so nothing is appended to the message.
    if (videos <= 0)
        return {};
    return QStringLiteral("  ") + Str(videos) + QStringLiteral(" of them were videos.");
}

QString completionNotes(qsizetype alreadyThere, const QString &listingNote, qsizetype notDownloaded,
                        bool stopped)
{
    const QString gap = QStringLiteral("  ");
    // Each note starts with two spaces, to follow the sentence before it. Only counts above zero,
    // a non-empty listing note and a stop add anything.
    QString notes;
    if (alreadyThere > 0)
        notes += gap + Str(alreadyThere) + QStringLiteral(" of them were already in the folder.");
    if (!listingNote.isEmpty())
        notes += gap + listingNote;
    if (notDownloaded > 0)
        notes +=
            gap + Str(notDownloaded) + QStringLiteral(" of these photos could not be downloaded.");
    if (stopped)
        notes += gap + stoppedSentence();
    return notes;
}

QString readme(const QString &message, const QStringList &notDownloaded)
{
    QString text = message;
    // Each address gets a line of its own after the message, in the order given.
    for (const QString &address : notDownloaded)
        text += QStringLiteral("\nNot downloaded: ") + address;
    return text;
}

QString shortListingSentence(qsizetype listed, qsizetype albumTotal)
{
    return QStringLiteral("Only ") + Str(listed) + QStringLiteral(" of the album's ") +
           Str(albumTotal) + QStringLiteral(" photos could be listed without signing in.");
}

QString unreadPagesSentence(qsizetype pages)
{
    // Only exactly 1 reads "page"; 0 and any larger count read "pages".
    return Str(pages) +
           (pages == 1 ? QStringLiteral(" page of the set could not be read: the photos on it "
                                        "were not listed.")
                       : QStringLiteral(" pages of the set could not be read: the photos on them "
                                        "were not listed."));
}

QString unreadPaginatorSentence()
{
    return QStringLiteral("The links to the set's other pages could not be read: only the "
                          "photos of its first page were listed.");
}

QString stoppedSentence()
{
    return QStringLiteral("The download was stopped before the end.");
}

QString stoppedSentence(qsizetype inFolder, qsizetype listed)
{
    // The verb and noun follow listed: 1 gives "photo is", any other count "photos are".
    return QStringLiteral("The download was stopped before the end: ") + Str(inFolder) +
           QStringLiteral(" of the album's ") + Str(listed) +
           (listed == 1 ? QStringLiteral(" photo is in the folder.")
                        : QStringLiteral(" photos are in the folder."));
}

} // namespace SetText
