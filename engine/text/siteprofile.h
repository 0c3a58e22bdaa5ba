// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// The photo service as the engine knows it: its hosts, paths and the markers its pages
// are scraped by. These are constants of the program: when the site changes, this is
// the file that changes.

// The service's domain name, as the Instructions text names it.
inline const QString ServiceDomain = QStringLiteral("flickr.com");

// Sets as the site showed them around 2008.

// Web root that turns a site-relative link into an address; no trailing slash.
inline const QString SiteRoot = QStringLiteral("http://www.flickr.com");
// What every image address on the service's pages begins with: "http://farm<N>".
inline const QString ImageHostPrefix = QStringLiteral("http://farm");
// What follows the farm number in an image host's name.
inline const QString ClassicImageDomain = QStringLiteral(".static.flickr.com");
// In every link to a photo page of a set, followed by the set's number.
inline const QString SetLinkMarker = QStringLiteral("/in/set-");
// In every link of a set's paginator.
inline const QString PageLinkMarker = QStringLiteral("?page=");
// Images of a photo page that are not the photo: the owner's icon and square thumbnails.
inline const QString BuddyIconMarker = QStringLiteral("buddyicons");
inline const QString SquareThumbnailMarker = QStringLiteral("_s.jpg");

// Albums as the site shows them today.

// The web root of today's pages; site-relative links resolve against it.
inline const QString TodaysSiteRoot = QStringLiteral("https://www.flickr.com");
// The REST endpoint of the service's API.
inline const QString ApiEndpoint = QStringLiteral("https://api.flickr.com/services/rest/");
// The service's own web hosts, the only ones a page fetch goes to.
inline const QStringList ServiceHosts = {
    QStringLiteral("www.flickr.com"), QStringLiteral("flickr.com"),
    QStringLiteral("api.flickr.com"), QStringLiteral("flic.kr")};
// The service's sign-in pages: a redirect there means the page can be seen only by
// signing in. Never fetched: the address alone says all there is to say, and nothing
// of the user's (a Guest Pass cookie) goes to a host the run has no business with.
inline const QString SignInHost = QStringLiteral("identity.flickr.com");
// The sign-in path on the web hosts: "/signin/", "/signin?...".
inline const QString SignInPathPattern = QStringLiteral("^/signin(?:[/?#]|$)");

// What else an address on the web hosts can be, by its path ("<who>" is an alias or
// an NSID): the page of one photo "/photos/<who>/<photo id>/...", a photostream
// "/photos/<who>/" (with "/pageN" or "/with/<photo id>"), a person's list of albums
// "/photos/<who>/albums/", a gallery or the list of them, favorites, a group.
inline const QString PhotoPathPattern = QStringLiteral("^/photos/[^/]+/[0-9]+(?:/.*)?$");
inline const QString PhotostreamPathPattern =
    QStringLiteral("^/photos/[^/]+(?:/page[0-9]+|/with/[0-9]+)?/?$");
inline const QString AlbumsListPathPattern =
    QStringLiteral("^/photos/[^/]+/(?:albums|sets)(?:/page[0-9]+)?/?$");
inline const QString GalleryPathPattern = QStringLiteral("^/photos/[^/]+/galleries(?:/.*)?$");
inline const QString FavoritesPathPattern = QStringLiteral("^/photos/[^/]+/favorites(?:/.*)?$");
inline const QString GroupPathPattern = QStringLiteral("^/groups(?:/.*)?$");

// Today's image hosts: "<name>.staticflickr.com" ("live", "farm66", ...).
inline const QString ImageHostDomain = QStringLiteral(".staticflickr.com");

// --- Today's album pages ---
//
// An album page names its album in the head (canonical link, else og:url), shows its
// photos as cards, and carries the album's data in a script as cyclic JSON. Pages
// of 2020 to 2024 differ from today's in the canonical link's form, the cards' form and
// whether the data's objects are wrapped; these facts cover all of them.

// The hosts an album's address may name.
inline const QString TodaysWebHosts[] = {QStringLiteral("www.flickr.com"),
                                         QStringLiteral("flickr.com")};
// An album's path, the old word "sets" included, with an optional page or photo after
// it; the album id is the capture.
inline const QString AlbumPathPattern =
    QStringLiteral("^/photos/[^/]+/(?:albums|sets)/([0-9]+)(?:/page[0-9]+)?(?:/with/[0-9]+)?/?$");

// <link rel="canonical" href="...">: absolute, or site-relative on pages of 2020/2021.
inline const QString CanonicalRel = QStringLiteral("canonical");
// <meta property="og:url" content="...">
inline const QString OpenGraphUrlProperty = QStringLiteral("og:url");

// Today's card: <img src="//live.staticflickr.com/..."> followed by
// <a class="photo-link" href="/photos/<owner>/<photo id>/in/album-<album id>">.
inline const QString PhotoLinkClass = QStringLiteral("photo-link");
// The card of 2020 to 2024: <div class="view photo-list-photo-view ..."
// style="...background-image: url(//live.staticflickr.com/...)">, no img, no link.
inline const QString PhotoViewClass = QStringLiteral("photo-list-photo-view");
inline const QString BackgroundImageProperty = QStringLiteral("background-image");

// The data: <script class='modelExport' type="text/javascript" nonce="..."> and other
// script, then the line modelExport: {"legend":[...],"main":{...}},
// its slashes escaped, each repeated object written once and later as the reference
// {"data":"~N"} (on the plain pages of 2020/2021, as "~N"), N indexing legend, whose
// entry is the path from main to the object's first place.
inline const QString ModelExportClass = QStringLiteral("modelExport");
inline const QString ModelExportLabel = QStringLiteral("modelExport:");
inline const QString DataLegendKey = QStringLiteral("legend");
inline const QString DataMainKey = QStringLiteral("main");
// Pages of 2024 and today wrap every object as {"data":{...}, ...}.
inline const QString DataWrapperKey = QStringLiteral("data");
inline const QChar DataReferenceMark = u'~';
// main["set-models"]: the album, found by its "id".
inline const QString SetModelsKey = QStringLiteral("set-models");
inline const QString ModelIdKey = QStringLiteral("id");
inline const QString SetPhotoCountKey = QStringLiteral("photoCount");
// owner.id (or owner.nsid): the owner's NSID, "12345678@N02".
inline const QString SetOwnerKey = QStringLiteral("owner");
inline const QString OwnerNsidKeys[] = {QStringLiteral("id"), QStringLiteral("nsid")};
// photoPageList: {"_data":[photo...],"totalItems":<album's total>}
inline const QString PhotoPageListKey = QStringLiteral("photoPageList");
inline const QString PhotoEntriesKey = QStringLiteral("_data");
inline const QString TotalItemsKey = QStringLiteral("totalItems");
// Each photo: "id", "secret", "server", and "sizes" keyed by size suffix, each with
// a scheme-relative "url".
inline const QString PhotoSecretKey = QStringLiteral("secret");
inline const QString PhotoServerKey = QStringLiteral("server");
inline const QString PhotoSizesKey = QStringLiteral("sizes");
inline const QString SizeUrlKey = QStringLiteral("url");
// A photo's title (percent-encoded on some pages) and licence number, where given.
inline const QString PhotoTitleKey = QStringLiteral("title");
inline const QString PhotoLicenseKey = QStringLiteral("license");
// The 1024-pixel size, and the smaller ones in the order the API's extras ask for them.
inline const QString LargeSizeKey = QStringLiteral("l");
// The original, where the owner allows it to be downloaded: its own secret and format.
inline const QString OriginalSizeKey = QStringLiteral("o");
inline const QString MediumSizeKeys[] = {QStringLiteral("c"), QStringLiteral("z"),
                                         QStringLiteral("m")};
// The sizes above 1024 pixels, largest first: 6K, 5K, 4K, 3K, 2048 and 1600 pixels. Each
// has a secret of its own, and the image's file ends in "_<key>.jpg".
inline const QString LargerSizeKeys[] = {QStringLiteral("6k"), QStringLiteral("5k"),
                                         QStringLiteral("4k"), QStringLiteral("3k"),
                                         QStringLiteral("k"),  QStringLiteral("h")};

// Today's images: <root><server>/<id>_<secret>_<suffix>.jpg; every size up to "b"
// (1024 pixels) shares one secret.
inline const QString TodaysImageRoot = QStringLiteral("https://live.staticflickr.com/");
inline const QString LargeSuffix = QStringLiteral("b");
// The original's file: <id>_<original secret>_o.<jpg, png, gif or webp>.
inline const QString OriginalSuffix = QStringLiteral("o");

// --- Today's videos ---
//
// A video's listing entry gives only still frames; the API's stream call names the video
// itself: {"streams":{"stream":[{"type":"1080p","_content":"<address>"},...]},"stat":"ok"},
// a type sometimes a number (700).
inline const QString VideoStreamsMethod = QStringLiteral("flickr.video.getStreamInfo");
inline const QString StreamsKey = QStringLiteral("streams");
inline const QString StreamListKey = QStringLiteral("stream");
inline const QString StreamTypeKey = QStringLiteral("type");
inline const QString StreamAddressKey = QStringLiteral("_content");
// The stream types the service offers, best first; a type not named here comes after them.
inline const QString StreamTypesBestFirst[] = {
    QStringLiteral("orig"),       QStringLiteral("1080p"), QStringLiteral("720p"),
    QStringLiteral("360p"),       QStringLiteral("288p"),  QStringLiteral("700"),
    QStringLiteral("300"),        QStringLiteral("100"),   QStringLiteral("appletv"),
    QStringLiteral("iphone_wifi")};
// A stream lives on an image host under this path, its signed query part of its address:
// https://live.staticflickr.com/video/<id>/<secret>/<type>.mp4?s=<token>
inline const QString VideoStreamPath = QStringLiteral("/video/");
// A video saved under a name whose extension its address does not give.
inline const QString DefaultVideoExtension = QStringLiteral("mp4");

// --- The API's listing of an album ---
//
// flickr.photosets.getPhotos, asked as plain JSON: {"photoset":{"photo":[...],"page":N,
// "pages":N,"total":N},"stat":"ok"}, or {"stat":"fail","code":N}; numbers may come as
// strings, and an old client's reply as jsonFlickrApi(...).
inline const QString ListingMethod = QStringLiteral("flickr.photosets.getPhotos");
inline const QString ApiKeyParameter = QStringLiteral("api_key");
inline const QString AlbumIdParameter = QStringLiteral("photoset_id");
inline const QString OwnerParameter = QStringLiteral("user_id");
inline const QString PerPageParameter = QStringLiteral("per_page");
inline const QString PageParameter = QStringLiteral("page");
// The rest of every listing call: photos and videos, each with the addresses of its sizes
// and whether it is a video.
inline const QString ListingMediaParameters = QStringLiteral("media=all");
inline const QString ExtrasParameter = QStringLiteral("extras");
inline const QString ListingFormatParameters = QStringLiteral("format=json&nojsoncallback=1");
// Each photo's sizes as "url_<size key>" members of its entry.
inline const QString SizeExtraPrefix = QStringLiteral("url_");
inline const QString ListingExtras = QStringLiteral("url_l,url_c,url_z,url_m,url_o,media");
// Asked for besides when the largest size is wanted.
inline const QString LargerSizeExtras = QStringLiteral("url_6k,url_5k,url_4k,url_3k,url_k,url_h");
// What the owner said about each item, asked for in the same call: never a call a photo.
inline const QString FactsExtras =
    QStringLiteral("description,license,date_upload,date_taken,owner_name,geo,tags,machine_tags,"
                   "original_format,path_alias");
inline constexpr int PhotosPerApiPage = 500;
// The reply's members.
inline const QString ReplyStatKey = QStringLiteral("stat");
inline const QString ReplyOkStat = QStringLiteral("ok");
inline const QString ReplyCodeKey = QStringLiteral("code");
inline const QString ReplySetKey = QStringLiteral("photoset");
inline const QString ReplyPhotosKey = QStringLiteral("photo");
inline const QString ReplyPageKey = QStringLiteral("page");
inline const QString ReplyPagesKey = QStringLiteral("pages");
inline const QString ReplyTotalKey = QStringLiteral("total");
// The owner's NSID on the album, and the path alias an entry may give (null when none).
inline const QString ReplyOwnerKey = QStringLiteral("owner");
inline const QString ReplyPathAliasKey = QStringLiteral("pathalias");
inline const QString ReplyPhotoIdKey = QStringLiteral("id");
inline const QString ReplyWrapperStart = QStringLiteral("jsonFlickrApi(");
// flickr.photosets.getInfo, once a run: {"photoset":{"owner":"...","username":"...",
// "ownername":"...","title":{"_content":"..."},"description":{"_content":"..."}},
// "stat":"ok"}.
inline const QString AlbumInfoMethod = QStringLiteral("flickr.photosets.getInfo");
inline const QString InfoTitleKey = QStringLiteral("title");
inline const QString InfoDescriptionKey = QStringLiteral("description");
inline const QString InfoContentKey = QStringLiteral("_content");
inline const QString InfoOwnerNameKeys[] = {QStringLiteral("ownername"),
                                            QStringLiteral("username")};
// An item's own page: <root>/photos/<alias or NSID>/<id>/.
inline const QString PhotoPagePath = QStringLiteral("/photos/");
// The failure code of a key the service no longer takes: the page's key lives an hour.
inline constexpr int InvalidKeyCode = 100;
// The failure code of a moment the service cannot answer: asked again once, a little later.
inline constexpr int ServiceUnavailableCode = 105;
