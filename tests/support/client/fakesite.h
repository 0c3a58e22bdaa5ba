// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

class QProcess;
class QTemporaryDir;

// Runs the fakesite server for one test: a stand-in for the photo service on
// 127.0.0.1 with a port the system chooses, reached by curl as an HTTP proxy through
// http_proxy and https_proxy (see Sandbox). This comment is the fake site's contract.
// The static helpers name what it shows, so tests need not spell it out.
//
// https arrives as "CONNECT host:443" (other ports get 403); the server then does TLS
// itself with a certificate for www.flickr.com, flickr.com, api.flickr.com,
// *.staticflickr.com, flic.kr, *.static.flickr.com, example, www.example,
// photos.example, other.example, evil.example, *.site.example (curl refuses "*.example"
// itself), identity.flickr.com, localhost and 127.0.0.1, signed by a test authority (caBundle())
// that --tls-dir makes with the openssl command. Certificate checks stay on. Connections are kept
// alive, in tunnels and outside, unless the client says "Connection: close". `fakesite --name KIND
// ARGS` prints the catalogue's names from the same code without serving (see
// --help), for scripts.
//
// The sets of 2008, over http:
//   http://www.flickr.com/photos/tester/sets/SETID/, for any all-digit SETID, holds as
//   many photos as its last three digits say (72157600000000023 has 23), 18 a page,
//   further pages at "?page=N", with a paginator like the service's of then. Photo k
//   has the id SETID followed by k in three digits; its page shows a buddy icon, the
//   image http://farmF.static.flickr.com/SERVER/ID_SECRET.jpg?v=0 and square "_s.jpg"
//   thumbnails. /gp/ANYTHING redirects to set 72157600000000005 and sets a cookie.
//
// Today's albums, over https (plain http to them, and to flickr.com, api.flickr.com,
// live.staticflickr.com and flic.kr, answers 301 to https):
//   A today's album id is 17 digits: "721777203", three digits of no meaning, the form
//   digit, the mode digit, then the photo count N in three digits (0..999); albumId()
//   makes one. The mode says what the album shows and what the API answers:
//     mode 0 public: the API lists all N; the album page shows 100 cards a page, with
//            a paginator when N > 100.
//     mode 1 public, partial page: the API lists all; the page shows min(24, N) cards
//            and no paginator, and holds min(25, N) photos in its data.
//     mode 2 Guest Pass only: the API answers code 1 "Photoset not found"; the album
//            pages answer 404 unless the request carries the cookie guestpass=<any>,
//            then the full listing, 100 a page.
//     mode 3 key expires once: as mode 0, but the album's pages hand out
//            expiredSiteKey() until the API has answered it with code 100 once.
//     mode 4 API refuses, partial page: API code 1; the page as in mode 1.
//     mode 5 key always expired: as mode 0, but the album's pages hand out only
//            expiredSiteKey(), which the API answers with code 100 every time.
//     mode 6 with media: as mode 0, but every fourth item is a video, listed by the API
//            with media=all (its default), left out with media=photos; its stream call
//            and streams behave as catalogue/albummedia.h lists. The page's data counts
//            photoCount and videoCount apart.
//   The form (PageForm) says how the album's pages are written, each page holding the
//   same photos in each form:
//     Now        canonical link with scheme and host; cards as <img src="//live...">
//                followed by <a class="photo-link" href="/photos/tester/ID/in/album-A">;
//                modelExport with every object wrapped as {"data":{...}}, the set model
//                naming "photoCount", sizes s, m, z, c and l (the "_b" file), and o
//                for a photo that offers its original.
//     Around2020 canonical link site-relative ("/photos/tester/albums/A/"), no og:url;
//                cards as <div class="view photo-list-photo-view ..." style="...
//                background-image: url(//live.../ID_SECRET_z.jpg)"> with no img and no
//                link; modelExport with plain objects, references as bare "~N", the set
//                model written in "album-header-models" and referred to from
//                "set-models", its count only as photoPageList's totalItems; sizes s, m, z.
//     Around2024 canonical link with scheme and host, and og:url; the div cards (their
//                attributes over several lines); modelExport wrapped, its photo list in
//                "photo-list-models" before the set model that refers to it, its first
//                photo holding the owner in full; photoCount as a string; sizes s, m, z, c.
//     AsOnceDescribed  as Now, but the data's script opens as <script class="modelExport">
//                and the data follows it at once.
//   The other forms open the data's script as every real page does,
//   <script class='modelExport' type="text/javascript" nonce="...">, a few KB of other
//   script before the line "modelExport: {...}," and "auth: auth," after it.
//   Every form keeps the site_key script and the paginator of today's pages. In none
//   does the data's "l" differ from the "_b" a card's image gives. A test asks for a form
//   with albumId(mode, count, form); a script with
//   "fakesite --name album-id-in-form MODE COUNT FORM" (FORM 0 to 3 as above).
//   Album pages sit at /photos/tester/albums/ID (or /sets/, the NSID for "tester",
//   /pageN, /with/PHOTOID, a query) on www.flickr.com, in the album's form (above): canonical link,
//   site_key script, photo cards, paginator and modelExport. In modelExport the owner appears in
//   full once, as
//   "owner":{"data":{"id":"12345678@N02","nsid":"12345678@N02","pathAlias":"tester",...}}
//   inside "set-models", and as the reference "owner":{"data":"~1"} in every photo entry.
//   Photo k of album A has the id "5" + A's last 9 digits + k in three digits; its
//   images are https://live.staticflickr.com/65535/ID_SECRET_SUFFIX.jpg. Its original
//   is offered unless k is a multiple of 5, as ID_ORIGINALSECRET_o.FORMAT with a secret
//   of its own and FORMAT jpg, png, gif or webp for k % 5 = 1, 2, 3 or 4 (the bytes
//   start as that format's do): the API gives it as url_o when asked, and today's
//   pages as the size o.
//   https://api.flickr.com/services/rest/ answers flickr.photosets.getPhotos in JSON
//   (paging, extras=url_l,..., codes 1, 2, 100 and 112; jsonFlickrApi(...) without
//   nojsoncallback=1), with the larger sizes url_h .. url_6k some photos offer and the
//   facts of the extras description, license, date_upload, date_taken, geo, tags,
//   machine_tags, owner_name, path_alias and media in the real API's shapes (see
//   catalogue/albummedia.h and server/todaysmedia.cpp); flickr.photosets.getInfo with the
//   album's title "Album <last 6 digits of its id>", owner "Test Owner" and the
//   description "The &quot;harbour&quot; <b>in 1955</b><br />\nSecond line"
//   (as plain text: "The \"harbour\" in 1955\nSecond line"); and flickr.video.getStreamInfo
//   for the videos of mode 6, whose streams live under /video/ on the live host.
//   https://flic.kr/s/ALBUMID redirects to that album (any other code to 72177720300000012);
//   https://www.flickr.com/gp/X/CODE to guestPassAlbum() with the cookie guestpass=CODE.
//
// Today's pages that are no album, on https://www.flickr.com, each naming itself in a
// canonical link and og:url:
//   /photos/tester/PHOTOID/... the page of one photo (flic.kr/p/PHOTOID leads there);
//                 PHOTOID 8745132947 is a photo of 2013 in six sets, its page linking
//                 "/photos/tester/8745132947/in/set-SETID/" six times, as a set page
//                 links its photos
//   /photos/tester/             the photostream, with photo cards of several albums
//   /photos/tester/albums/      the owner's albums, linking two of them
//   /photos/tester/galleries/X/ a gallery; /photos/tester/favorites/ favorites;
//   /groups/testers/...         a group's pool: all with photo cards
//   /signin/...                 the sign-in page, as is any https://identity.flickr.com/
// Two links end at the sign-in wall: https://flic.kr/s/private redirects to
// identity.flickr.com, the Guest Pass https://www.flickr.com/gp/tester/private to /signin/.
//
// Some API keys make the API misbehave, whatever the album (set one with
// ALBUMHAUL_API_KEY, which the engine uses before the page's key):
//   stall              the answer's head and 10 bytes, then silence;
//   listing-page0      every reply names page 0 of 5;
//   listing-backwards  the reply to page P names page P-1 (page 1 for page 1), of 5;
//   listing-1000pages  the page asked for, of 1000;
//   listing-hugepages  the page asked for, of 1000, with 105,000 photos each.
// Their replies hold 500 photos (unless said otherwise), only url_l, new on every page:
// photo i of page P is "https://live.staticflickr.com/65535/<P*1000000+i>_a_b.jpg".
//
// Images, on both eras' image hosts: any ".jpg" path gives bytes made from its address
// (imageBytes()), as does a ".png", ".gif" or ".webp" one on today's host, in that
// format, laid out as the format's chunks are so that metadata tools can read and write
// them. A JPEG whose path holds "ownexif" carries EXIF of its owner's: the title
// (XPTitle) "Owner's own title" and the date taken (DateTimeOriginal) "2001:02:03 04:05:06";
// one whose path holds "badxmp" an XMP packet that cannot be read. A
// marker in the secret part of the file name breaks the image on purpose: in
// "ID_SECRET-large404-medium500_b.jpg", "largeX" applies to the "_b" file and "mediumX"
// to every other one, X being
//   404, 500, 403   that status with an error page (403: the sign-in page)
//   signin          the sign-in page with 200
//   short           1000 bytes of an announced 4096, then the connection closes
//   4, 5            the image's first 4 or 5 bytes
//   stall           the head and 10 bytes, then silence
//   nolength        half the image in one chunk, then a close before the last chunk
//   cut             half the image with no length and no chunks, then a close: to the
//                   client, a whole body
//   endless         the image over and over, no length announced
//   trickle         the same at 2 bytes a second, below any stall limit
//   slow            the same at 2560 bytes a second: above the stall limit, so only a
//                   bound on the total time ends it
//   gzip            a compressed page that calls itself an image
//   429, 503        that status with Retry-After: 1, for an address's first request
//   429bare         429 with no Retry-After, for an address's first request
//   429always       429 with Retry-After: 1, every time
//   429inFORM       429, every time, with a Retry-After of that FORM: imf, rfc850 or
//                   asctime (a date 30 s ahead), negative, fraction, huge or garbage
// A path starting with /stall/, /endless/, /trickle/ or /slow/ does the same on any
// host, pages included; one starting with /hangup/ closes the connection unanswered.
//
// Tests add pages of their own with setPage() and read the request log with
// requests(); setLatencyMs() delays every answer, holdAnswer() one until another has ended,
// failAnswer() fails an address's next requests.
class FakeSite final
{
public:
    explicit FakeSite(int lifetimeSeconds = 600);
    ~FakeSite();
    FakeSite(const FakeSite &) = delete;
    FakeSite &operator=(const FakeSite &) = delete;

    // Every answer waits this long; takes effect at the next start().
    void setLatencyMs(int latencyMs) { m_latencyMs = latencyMs; }
    // Starts the server and waits (bounded) for the port it listens on.
    bool start();
    // Kills the server by its process id and waits until it is gone.
    void stop();

    bool isRunning() const;
    quint16 port() const { return m_port; }
    // The process id of the last started server; kept after stop().
    qint64 pid() const { return m_pid; }
    // "http://127.0.0.1:PORT"
    QString proxyUrl() const;
    // The test certificate authority's file, for CURL_CA_BUNDLE; empty before start().
    QString caBundle() const;

    using Headers = QList<std::pair<QByteArray, QByteArray>>;
    // Serves exactly these bytes for this absolute address (http:// or https://) from
    // now on, before any built-in page, with the extra headers given (Location,
    // Retry-After, Set-Cookie...). The header X-Fake-Delivery is not sent but breaks the
    // transfer: "close-delimited" sends the body with no length and no chunks, ended by a
    // close, so that curl takes it as whole; "short" announces twice the body's length,
    // then closes after the body. The header X-Fake-Times: N, not sent either, makes the
    // page answer only the first N requests for the address, the built-in catalogue the
    // rest (a page that fails once, then comes). False when the server has not started,
    // the address is not an absolute http or https one, or the page could not be written:
    // a test that goes on would check the catalogue's answer in place of its own.
    [[nodiscard]] bool setPage(const QString &absoluteUrl, const QByteArray &body, int status = 200,
                               const QByteArray &contentType = "text/html",
                               const Headers &headers = {});
    // The next `times` requests for this absolute address (every one, with times -1) are
    // answered with this status, headers and body in place of the address's own answer;
    // then it answers as before. Status 0 closes the connection unanswered; 200 sends the
    // body and closes short of the longer body it announced (a transfer cut short).
    [[nodiscard]] bool failAnswer(const QString &absoluteUrl, int times, int status,
                                  const Headers &headers = {},
                                  const QByteArray &body = "<html><body>Failing</body></html>");
    // From now on the answer to the first address, whatever it is, waits until the
    // answer to the second has ended: written whole, or its connection gone (a client
    // that gave up on an endless image, say). After 20 seconds without that end it
    // answers 504, so that a client asking one after the other fails rather than hangs.
    [[nodiscard]] bool holdAnswer(const QString &absoluteUrl, const QString &untilEndOf);
    // Every request so far, oldest first: "GET http://host/path?query" for plain
    // requests, "CONNECT host:443" for each tunnel, "GET https://host/path?query" for
    // the requests inside.
    QStringList requests() const;
    // requests() without the CONNECT lines.
    QStringList pageRequests() const;
    void clearRequests();

    // The fakesite program itself, for its --name mode.
    static QString programPath();

    // --- The built-in catalogue ---

    // The photo count of a set is the number its last three digits make.
    static int photoCount(const QString &setId);
    // "http://www.flickr.com/photos/tester/sets/ID/"
    static QString setAddress(const QString &setId);
    // setAddress + "?page=N"
    static QString setPageAddress(const QString &setId, int page);
    // k counts from 1.
    static QString photoId(const QString &setId, int k);
    // "/photos/tester/PHOTOID/in/set-ID/", as a set page links it.
    static QString photoLink(const QString &setId, int k);
    static QString photoPageAddress(const QString &setId, int k);
    // The image as the photo page shows it, "...PHOTOID_SECRET.jpg?v=0".
    static QString imageAddress(const QString &setId, int k);
    // Its large variant, "...PHOTOID_SECRET_b.jpg?v=0".
    static QString largeImageAddress(const QString &setId, int k);
    // "PHOTOID_SECRET_b.jpg"
    static QString largeFileName(const QString &setId, int k);
    // "PHOTOID_SECRET.jpg"
    static QString mediumFileName(const QString &setId, int k);
    // The bytes the image hosts serve for an address (its query ignored).
    static QByteArray imageBytes(const QString &imageUrl);

    // --- Today's albums (see the modes above) ---

    // How an album's pages are written (see above).
    enum class PageForm { Now = 0, Around2020 = 1, Around2024 = 2, AsOnceDescribed = 3 };
    // mode 0..6, count 0..999.
    static QString albumId(int mode, int count, PageForm form = PageForm::Now);
    // "https://www.flickr.com/photos/tester/albums/ALBUMID"
    static QString albumAddress(const QString &albumId);
    static QString albumPhotoId(const QString &albumId, int k);
    // "https://live.staticflickr.com/65535/PHOTOID_SECRET_SUFFIX.jpg", e.g. suffix "b".
    static QString albumImageAddress(const QString &albumId, int k, const QString &suffix);
    // "PHOTOID_SECRET_SUFFIX.jpg"
    static QString albumFileName(const QString &albumId, int k, const QString &suffix);
    // The original of photo k (see above), "https://live.staticflickr.com/65535/" and
    // its file name; empty when the photo offers none.
    static QString albumOriginalAddress(const QString &albumId, int k);
    // "PHOTOID_ORIGINALSECRET_o.FORMAT"
    static QString albumOriginalFileName(const QString &albumId, int k);
    // Photo k's size above 1024 pixels ("6k" ... "h"), where it offers it (from the
    // seventh photo on, see CatalogueIds::albumLargerUrl); empty where not.
    static QString albumLargerAddress(const QString &albumId, int k, const QString &key);
    // The key the album pages hand out, and the expired one.
    static QString siteKey();
    static QString expiredSiteKey();
    // The album a Guest Pass leads to (mode 2, 30 photos).
    static QString guestPassAlbum();
    // "12345678@N02", the owner of every album; its path alias is "tester".
    static QString ownerNsid();

private:
    QString logPath() const;
    QString rootPath() const;
    QString tlsPath() const;
    bool readPort();

    int m_lifetimeSeconds;
    int m_latencyMs = 0;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    qint64 m_pid = 0;
};
