// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <QString>

// Every id of the fake catalogue is derived from the set id alone, so the server
// keeps no state and the tests can predict each address it shows.
namespace CatalogueIds {

inline constexpr int PhotosPerPage = 18;

inline const QString WebHost = QStringLiteral("www.flickr.com");
inline const QString Owner = QStringLiteral("tester");
// The set a Guest Pass leads to.
inline const QString GuestPassSet = QStringLiteral("72157600000000005");

// True for a non-empty run of digits.
bool isDigits(const QString &text);

// The set's last three digits read as a number.
int photoCount(const QString &setId);
// At least one page, so that an empty set still has a page to show.
int pageCount(const QString &setId);

// k counts from 1. The set id followed by k in three digits: distinct for every
// set and every photo.
QString photoId(const QString &setId, int k);

struct PhotoRef
{
    QString setId;
    int k = 0;
};
// The set and position a photo id stands for; nothing when k is outside the set.
std::optional<PhotoRef> parsePhotoId(const QString &photoId);

QString secret(const QString &photoId);
int farm(const QString &photoId);
int server(const QString &photoId);

// "farmF.static.flickr.com"
QString imageHost(const QString &photoId);
// "http://farmF.static.flickr.com/SERVER/PHOTOID_SECRET" + variant + ".jpg"
QString imageUrl(const QString &photoId, const QString &variant);

// "/photos/tester/PHOTOID/in/set-SETID/"
QString photoLink(const QString &setId, const QString &photoId);
// "/photos/tester/sets/SETID/"
QString setLink(const QString &setId);
// "PHOTOID_SECRET_b.jpg" and "PHOTOID_SECRET.jpg", as a client saves them.
QString largeFileName(const QString &setId, int k);
QString mediumFileName(const QString &setId, int k);

// --- Today's albums, served over https ---
//
// An album id is 17 digits: "721777203", three digits of no meaning, the form digit,
// the mode digit, then the photo count N in three digits (0..999). The form decides how
// the album's pages are written (AlbumPageForm), the mode what the album shows:
//   0 public: the API lists all N, the album page 100 cards a page with a paginator;
//   1 public, partial page: the API lists all, the page shows min(24, N) cards and no
//     paginator;
//   2 Guest Pass only: the API answers code 1, the page 404 without the guestpass cookie
//     and the full listing with it;
//   3 key expires once: as 0, but the first fetch of its page hands out the expired key;
//   4 API refuses, partial page: code 1 from the API, min(24, N) cards, no paginator;
//   5 key always expired: as 0, but the pages hand out only the expired key, which the
//     API answers with code 100 every time.
//   6 with media: as 0, but every fourth item is a video (see albummedia.h): the API
//     lists it with media=all (its default), not with media=photos.
// Photo k of album A has the id "5" + A's last 9 digits + k in three digits, the
// secret the first 10 hex digits of the id's SHA-1, and the server 65535.

enum class AlbumMode {
    Public = 0,
    PartialPage = 1,
    GuestPassOnly = 2,
    KeyExpiresOnce = 3,
    ApiRefuses = 4,
    KeyAlwaysExpired = 5,
    WithMedia = 6
};

// How an album's pages are written, as the service wrote them:
//   0 today: absolute canonical link, cards of <img> and <a class="photo-link">, the
//     data's objects wrapped as {"data":{...}}, sizes up to "l";
//   1 around 2020: site-relative canonical link, <div class="view photo-list-photo-view">
//     cards with the image as their background and no link, the data's objects plain
//     with references as "~N", sizes up to "z", the count only as totalItems;
//   2 around 2024: absolute canonical link and og:url, the div cards, the data wrapped,
//     the photo list written before the set model that refers to it, sizes up to "c";
//   3 today's page as it was once described: as 0, but the data's script opens as
//     <script class="modelExport"> (double quotes, no type, no nonce), the data right
//     after it with no other script before it.
// Every other form opens the data's script as every real page does,
// <script class='modelExport' type="text/javascript" nonce="...">, with a few KB of
// other script before the data's line "modelExport: {...}," and "auth: auth," after it.
enum class AlbumPageForm { Now = 0, Around2020 = 1, Around2024 = 2, AsOnceDescribed = 3 };

inline constexpr int AlbumPhotosPerPage = 100;
inline constexpr int PartialPageCards = 24;

inline const QString AlbumIdPrefix = QStringLiteral("721777203");
inline const QString OwnerNsid = QStringLiteral("12345678@N02");
inline const QString LiveImageHost = QStringLiteral("live.staticflickr.com");
inline const QString LiveImageServer = QStringLiteral("65535");
inline const QString SiteKey = QStringLiteral("0123456789abcdef0123456789abcdef");
inline const QString ExpiredSiteKey = QStringLiteral("deadbeefdeadbeefdeadbeefdeadbeef");
// Where a Guest Pass and an unknown short link lead.
inline const QString GuestPassAlbum = QStringLiteral("72177720300002030");
inline const QString DefaultShortLinkAlbum = QStringLiteral("72177720300000012");

QString albumId(AlbumMode mode, int count, AlbumPageForm form = AlbumPageForm::Now);
// 17 digits with the prefix and a known form and mode digit.
bool isAlbumId(const QString &text);
AlbumMode albumMode(const QString &albumId);
AlbumPageForm albumPageForm(const QString &albumId);
int albumPhotoCount(const QString &albumId);
// Pages the album's HTML listing has: one for the partial modes.
int albumPageCount(const QString &albumId);
QString albumPhotoId(const QString &albumId, int k);
// "https://live.staticflickr.com/65535/PHOTOID_SECRET_SUFFIX.jpg"
QString albumImageUrl(const QString &albumId, int k, const QString &suffix);
// "PHOTOID_SECRET_SUFFIX.jpg"
QString albumFileName(const QString &albumId, int k, const QString &suffix);
// Photo k of an album offers its original unless k is a multiple of 5: a jpg, png, gif
// or webp for k % 5 = 1, 2, 3 or 4, under a secret of its own (the id's SHA-1 digits
// 11 to 20). Its format, or empty when it has none.
QString albumOriginalFormat(int k);
// "PHOTOID_ORIGINALSECRET_o.FORMAT", empty when the photo has no original.
QString albumOriginalFileName(const QString &albumId, int k);
// "https://live.staticflickr.com/65535/" + albumOriginalFileName, empty when none.
QString albumOriginalUrl(const QString &albumId, int k);
// Photo k of an album, from the seventh on, offers sizes above 1024 pixels, each under a
// secret of its own: all of 6K, 5K, 4K, 3K, 2048 and 1600 when k % 4 = 3, 2048 and 1600
// when k % 4 = 0, 1600 alone when k % 4 = 1, none when k % 4 = 2 (capped at 1024, as
// free accounts' photos are). Its address for the size key ("6k" ... "h"), empty when
// the photo does not offer that size.
QString albumLargerUrl(const QString &albumId, int k, const QString &key);
// "/photos/tester/albums/ALBUMID", the canonical path without a trailing slash.
QString albumLink(const QString &albumId);

} // namespace CatalogueIds
