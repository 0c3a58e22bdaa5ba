// SPDX-License-Identifier: MIT
#include "server/otherpages.h"

#include <QRegularExpression>

namespace {

// Prefix of the canonical and og:url links and of redirect targets, so every address these pages
// name is absolute.
const QByteArray WebRoot = "https://www.flickr.com";
// The photo of 2013 that is in six sets.
const QByteArray PhotoInSixSets = "8745132947";

// A page of today's site: its head names it, its body holds the given markup.
QByteArray page(const QByteArray &path, const QByteArray &title, const QByteArray &body)
{
    // Both the canonical link and og:url repeat WebRoot + path, and each page carries the same
    // sign-in link before its body.
    return "<!DOCTYPE html>\n<html lang='en-us'>\n<head>\n<title>" + title +
           " | Flickr</title>\n<link rel='canonical' href='" + WebRoot + path +
           "' data-dynamic='true'>\n<meta property='og:url' content='" + WebRoot + path +
           "'>\n</head>\n<body>\n<a href='https://identity.flickr.com/login' "
           "class='gn-signin'>Log In</a>\n" +
           body + "\n</body>\n</html>\n";
}

// The photo cards of a page that shows photos of several albums.
QByteArray cards(int count)
{
    QByteArray markup;
    for (int k = 1; k <= count; ++k) {
        // Ids are the fixed prefix followed by 1000 + k, e.g. k = 3 gives 52227311003, so every
        // card on one page has a distinct id.
        const QByteArray id = "5222731" + QByteArray::number(1000 + k);
        // Each card links into one of ten albums chosen by k % 10: with count 12, k = 10 uses
        // ending 0 and k = 11 and 12 reuse endings 1 and 2.
        markup += "<img src='//live.staticflickr.com/65535/" + id +
                  "_1a2b3c4d5e_z.jpg' width='640'>\n<a class='photo-link' "
                  "href='/photos/tester/" +
                  id + "/in/album-7217772030000000" + QByteArray::number(k % 10) + "'></a>\n";
    }
    return markup;
}

// A page of 2013 for one photo, linking each set it is in as a set page then linked
// its photos.
QByteArray photoInSixSets()
{
    QByteArray links;
    // Six links whose set ids end in 0 to 5 while their labels read 1 to 6, because the id uses
    // set - 1 and the text uses set.
    for (int set = 1; set <= 6; ++set)
        links += "<a href=\"/photos/tester/" + PhotoInSixSets + "/in/set-7215760029423038" +
                 QByteArray::number(set - 1) + "/\">In set " + QByteArray::number(set) + "</a>\n";
    // Older markup than page(): double-quoted attributes, no canonical link, and the image on a
    // farm host over plain http.
    return "<html><head><title>Kitchen | Flickr - Photo Sharing!</title></head>\n<body>\n"
           "<img src=\"http://farm4.static.flickr.com/3816/" +
           PhotoInSixSets + "_0f1e2d3c4b.jpg\" width=\"500\">\n" + links + "</body></html>\n";
}

Response redirect(const QByteArray &location)
{
    // Every redirect here is a 302 carrying the small moved-page body that Response::redirect
    // builds.
    return Response::redirect(302, location);
}

} // namespace

namespace OtherPages {

std::optional<Response> webPage(const Request &request)
{
    const QByteArray &path = request.path;
    // Matches the user's path followed by digits and optionally a slash and anything, so
    // /photos/tester/123/in/album-x captures 123, while /photos/tester/albums fails the digit
    // group and falls through to the checks below.
    static const QRegularExpression photo(QStringLiteral("^/photos/tester/([0-9]+)(?:/.*)?$"));
    const QRegularExpressionMatch photoMatch = photo.match(QString::fromUtf8(path));
    if (photoMatch.hasMatch()) {
        const QByteArray id = photoMatch.captured(1).toUtf8();
        // One id gets the older page listing six sets; every other numeric id gets a generic page
        // whose main photo uses that id.
        if (id == PhotoInSixSets)
            return Response::html(200, photoInSixSets());
        return Response::html(200, page("/photos/tester/" + id + "/", "Kitchen",
                                        "<img src='//live.staticflickr.com/65535/" + id +
                                            "_1a2b3c4d5e_b.jpg' class='main-photo'>"));
    }
    // Accepts the path with or without its trailing slash; the canonical address is always the
    // slashed form.
    if (path == "/photos/tester/" || path == "/photos/tester")
        return Response::html(200, page("/photos/tester/", "tester", cards(12)));
    if (path == "/photos/tester/albums/" || path == "/photos/tester/albums")
        return Response::html(
            200, page("/photos/tester/albums/", "Albums",
                      "<a href='/photos/tester/albums/72177720300000003' class='album'>A</a>\n"
                      "<a href='/photos/tester/albums/72177720300000004' class='album'>B</a>"));
    // Galleries keep the requested path as canonical, while favorites and group pages name a fixed
    // canonical path whatever follows the prefix.
    if (path.startsWith("/photos/tester/galleries/"))
        return Response::html(200, page(path, "Gallery", cards(6)));
    if (path.startsWith("/photos/tester/favorites"))
        return Response::html(200, page("/photos/tester/favorites/", "Faves", cards(6)));
    if (path.startsWith("/groups/testers"))
        return Response::html(200, page("/groups/testers/pool/", "Testers", cards(6)));
    // Takes only the body of signInPage and wraps it again as a 200 html answer.
    if (path.startsWith("/signin"))
        return Response::html(200, signInPage().body);
    // A Guest Pass whose owner has since made the album private.
    if (path == "/gp/tester/private")
        return redirect(WebRoot + "/signin/?redir=%2Fgp%2Ftester%2Fprivate");
    // Any other path, e.g. /photos/other/1, yields nothing.
    return std::nullopt;
}

std::optional<Response> shortLink(const Request &request)
{
    // The private short link goes to the sign-in host, carrying the short address percent-encoded
    // in redir.
    if (request.path == "/s/private")
        return redirect(
            "https://identity.flickr.com/login?redir=https%3A%2F%2Fflic.kr%2Fs%2Fprivate");
    // /p/ID maps straight to the photo page: /p/42 becomes WebRoot/photos/tester/42/, which
    // webPage serves through its photo pattern.
    if (request.path.startsWith("/p/"))
        return redirect(WebRoot + "/photos/tester/" + request.path.mid(3) + "/");
    return std::nullopt;
}

Response signInPage()
{
    // A bare login form posting to /login, built without page(), so it has neither a canonical
    // link nor the sign-in link.
    return Response::html(200, "<!DOCTYPE html>\n<html><head><title>Flickr Login</title></head>\n"
                               "<body class='signin'><form method='post' action='/login'>\n"
                               "<input name='email'><input type='password' name='password'>\n"
                               "<button type='submit'>Sign in</button></form></body></html>\n");
}

} // namespace OtherPages
