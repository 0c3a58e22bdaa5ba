// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

// Every command line the engine runs is built here, from fixed texts and values that
// pass through shellquote.h. Paths are absolute or "~/..." (relative to HOME).
namespace CommandLines {

// Bounds on every transfer, whatever a server sends: a page or image that trickles,
// never ends or is larger than any real one is given up.
inline constexpr int PageSeconds = 120;
inline constexpr qint64 PageBytes = 32 * 1024 * 1024;
inline constexpr int ImageSeconds = 300;
inline constexpr qint64 ImageBytes = 100 * 1024 * 1024;
// A video's stream: larger than any image, and long to fetch over a slow line; only a
// stall gives it up, never the time it takes.
inline constexpr qint64 VideoBytes = qint64(2) * 1024 * 1024 * 1024;
// A transfer slower than this many bytes a second for StallSeconds has stalled.
inline constexpr int StallBytesPerSecond = 512;
inline constexpr int StallSeconds = 30;
// What a folder must still take when a photo could not be written into it.
inline constexpr qint64 WriteProbeBytes = 64 * 1024;
// An album page's data, many times what a page of the largest albums carries, and
// within what one command may print.
inline constexpr qint64 PageDataBytes = 6 * 1024 * 1024;
// One tag of an album page as albumPageTags prints it, far longer than any the service
// writes; a tag cut at this length is no tag.
inline constexpr qint64 TagLineBytes = 8 * 1024;

// Prints curl's version line; nothing when curl cannot be run.
QString curlVersion();

// Which scheme a transfer may speak.
enum class Scheme { Http, Https };

// Fetches a page over the scheme without following redirects, into a file, with the
// cookie jar; prints one line: the status, curl's exit status, the redirect's address
// (empty when there is none) and curl's words for a failure. The address comes from a
// curl config file made with urlConfig.
QString pageFetch(const QString &configPath, Scheme scheme, const QString &cookieJar,
                  const QString &bodyPath);
// In a page fetched into a file: the photo-page links of a set page, one per line.
QString photoLinksIn(const QString &bodyPath);
// The links to a set's further pages, one per line.
QString pageLinksIn(const QString &bodyPath);
// The image addresses a photo page shows, one per line.
QString imageAddressesIn(const QString &bodyPath);

// Downloads one address into an existing file, replacing its contents; prints the
// HTTP status and curl's exit status, "200 0" for a clean transfer.
QString download(const QString &address, const QString &path, Scheme scheme);

// An address longer than this is never put in a curl config file: far longer than any
// the service writes, while curl refuses a whole file with one line of 100 KB.
inline constexpr qsizetype ConfigAddressBytes = 16 * 1024;

struct Transfer
{
    QString address;
    QString path;
};
// A curl config file's text naming each address and the file it is written to, in order.
// An address past ConfigAddressBytes is named as one curl refuses at once, so that its
// transfer fails alone and the others keep their numbers.
QString transfersConfig(const QList<Transfer> &transfers);
// Downloads the transfers of a config file made with transfersConfig over https, over
// connections kept open from the first to the last, several at a time unless oneAtATime.
// Prints one line a transfer as soon as it has ended: its index, the HTTP status, curl's
// exit status and the Retry-After the server gave.
QString downloadStream(const QString &configPath, bool oneAtATime);

// As downloadStream, for the streams of videos: within VideoBytes, and with no bound on
// the time a transfer takes but the stall limit.
QString videoDownloadStream(const QString &configPath, bool oneAtATime);

// In an album page already fetched into a file: the tag lines a listing reads
// (see AlbumScrape).
QString albumPageTags(const QString &bodyPath);
// From an album page fetched into a file, prints its data (the modelExport
// script's JSON and the rest of that script's text), one line, at most PageDataBytes + 1
// bytes; nothing when the page has none.
QString albumPageData(const QString &bodyPath);
// Prints the body of an https API answer, then a last line with the HTTP status. The
// address comes from a curl config file made with urlConfig.
QString apiCall(const QString &configPath);
// Fetches the https addresses of a config file made with transfersConfig side by side,
// each into its file, within a page's bounds; prints one line a transfer: its index, the
// HTTP status, curl's exit status and the Retry-After the server gave.
QString apiCalls(const QString &configPath);
// A curl config file's text naming the address. Addresses (with any password in them)
// and keys go to curl this way rather than on a command line, which every user of the
// machine can read.
QString urlConfig(const QString &address);

QString makeFolder(const QString &path);
// Fills the file with a little more than a large photo's worth of zeros; prints the
// shell's complaint when it cannot (a full disk, a file size limit, a read-only folder).
QString writeProbe(const QString &path);

} // namespace CommandLines
