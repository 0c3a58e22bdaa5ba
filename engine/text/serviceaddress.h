// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// Which addresses today's route may fetch: https on the service's own hosts, with no
// user part and no port but 443. Anything a page or a reply names outside them is
// skipped, never fetched.
namespace ServiceAddress {

// www.flickr.com, flickr.com, api.flickr.com, flic.kr or a *.staticflickr.com host
// (not the sign-in host: see kindOf).
bool isServiceHttps(const QString &address);
// The same host rules over plain http: only ever fetched as the user typed it, to be
// redirected to https.
bool isServiceHttp(const QString &address);
// https on a *.staticflickr.com host, with a path and nothing after it: an image
// address has no query or fragment.
bool isImageHttps(const QString &address);

// A video's stream: https on a *.staticflickr.com host, under /video/, with the signed
// query that is part of its address (an image address with a query stays refused).
// Only ever fetched for a video.
bool isVideoStreamHttps(const QString &address);

// Whether a redirect from one page to the next may be followed: to https on the
// service's hosts, or from plain http to plain http on them (the sets of 2008 lived on
// http), never from https down to http.
bool mayRedirect(const QString &from, const QString &to);

// What a page of the service's web hosts is, by its address (http or https).
enum class PageKind {
    Album,
    Photo,
    Photostream,
    AlbumsList,
    Gallery,
    Favorites,
    Group,
    // The sign-in host, or the sign-in path of a web host.
    SignIn,
    // Anything else, and every address off the service's web hosts.
    Other
};
PageKind kindOf(const QString &address);

// The large (1024-pixel, "_b") variant of a card's image address: its size suffix
// replaced, or "_b" added where it has none. Empty when the name is not of the
// "<id>_<secret>[_<size>].jpg" form.
QString largeVariantOf(const QString &imageAddress);

// The file name an original is saved under: the address's own,
// "<id>_<original secret>_o.<jpg, png, gif or webp>". Empty unless the address is one
// of isImageHttps with a last part of that form.
QString originalFileNameOf(const QString &imageAddress);

// The file name an image of a size above 1024 pixels is saved under: the address's own,
// "<id>_<secret>_<size key>.jpg". Empty unless the address is one of isImageHttps with a
// last part of that form.
QString sizedFileNameOf(const QString &imageAddress, const QString &sizeKey);

// The address in text a user pasted: without the spaces and line ends around it, the
// angle brackets or quotes a mail program puts round it, the full stop, comma or
// closing bracket of the sentence it ended (none of those can end an address of the
// service), or the site's root left in front of it when it was pasted after the root
// the field starts with; among words ("Our album: <https://...>."), the one address of
// the service they hold, where they hold one. Anything else is left as it is.
QString fromPasted(const QString &text);
// The addresses of pages of the service among the words of pasted text (an address
// pasted right after another counts as a word of its own), each read as fromPasted
// reads one and each named once: more than one where several were pasted at once.
QStringList addressesIn(const QString &text);

// The address with https added where a page gives it scheme-relative
// ("//live.staticflickr.com/..."); any other as given.
QString withScheme(const QString &address);

} // namespace ServiceAddress
