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
// 127.0.0.1, reached by curl through http_proxy and, for https, through CONNECT
// tunnels under a test certificate authority (see Sandbox). The static helpers name
// what its built-in catalogues show, so tests need not spell it out: the 2008 sets
// over http, and today's albums over https.
//
// A today's album id is 17 digits: "721777203", four digits of no meaning, the mode
// digit, then the photo count N in three digits (0..999); albumId() makes one.
//   mode 0 public: the API lists all N; the album page shows 100 cards a page, with
//          a paginator when N > 100.
//   mode 1 public, partial page: the API lists all; the page shows min(24, N) cards
//          and no paginator.
//   mode 2 Guest Pass only: the API answers code 1 "Photoset not found"; the album
//          pages answer 404 unless the request carries the cookie guestpass=<any>,
//          then the full listing, 100 a page.
//   mode 3 key expires once: as mode 0, but the album's pages hand out
//          expiredSiteKey() until the API has answered it with code 100 once.
//   mode 4 API refuses, partial page: API code 1; min(24, N) cards, no paginator.
// Photo k of album A has the id "5" + A's last 9 digits + k in three digits; its
// images are https://live.staticflickr.com/65535/ID_SECRET_SUFFIX.jpg.
// In the pages' modelExport the owner appears in full once, as
// "owner":{"data":{"id":"12345678@N02","nsid":"12345678@N02","pathAlias":"tester",...}}
// inside "set-models", and as the reference "owner":{"data":"~1"} in every photo entry.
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
    // Retry-After, Set-Cookie...).
    void setPage(const QString &absoluteUrl, const QByteArray &body, int status = 200,
                 const QByteArray &contentType = "text/html", const Headers &headers = {});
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

    // mode 0..4, count 0..999.
    static QString albumId(int mode, int count);
    // "https://www.flickr.com/photos/tester/albums/ALBUMID"
    static QString albumAddress(const QString &albumId);
    static QString albumPhotoId(const QString &albumId, int k);
    // "https://live.staticflickr.com/65535/PHOTOID_SECRET_SUFFIX.jpg", e.g. suffix "b".
    static QString albumImageAddress(const QString &albumId, int k, const QString &suffix);
    // "PHOTOID_SECRET_SUFFIX.jpg"
    static QString albumFileName(const QString &albumId, int k, const QString &suffix);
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
