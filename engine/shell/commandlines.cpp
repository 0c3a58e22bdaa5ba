// SPDX-License-Identifier: MIT
#include "shell/commandlines.h"

#include "shell/shellquote.h"
#include "text/siteprofile.h"

namespace CommandLines {

namespace {

QString number(qint64 value)
{
    return QString::number(value);
}

// -q first: a user's ~/.curlrc must not change what these commands do. Every address
// is taken literally (no [..] or {..} globbing); a connection that cannot be made, a
// transfer that stalls or runs too long is given up (with seconds 0, one that stalls).
QString curlHead(int seconds, qint64 bytes)
{
    QString head =
        QStringLiteral("curl -q --silent --globoff --connect-timeout 30 --speed-limit ") +
        number(StallBytesPerSecond) + QStringLiteral(" --speed-time ") + number(StallSeconds);
    if (seconds > 0)
        head += QStringLiteral(" --max-time ") + number(seconds);
    return head + QStringLiteral(" --max-filesize ") + number(bytes);
}

// curl's --max-filesize only stops bodies whose length is announced; the shell's file
// size limit stops the others (curl dies of SIGXFSZ, so the transfer counts as failed).
// A lower limit of the user's stays: it is only ever narrowed.
QString fileSizeLimit(qint64 bytes)
{
    const QString blocks = number(bytes / 1024 + 1);
    return QStringLiteral("l=$(ulimit -f); if [ \"$l\" = unlimited ] || [ \"$l\" -gt ") + blocks +
           QStringLiteral(" ]; then ulimit -f ") + blocks + QStringLiteral("; fi; ");
}

// The classic page scrape: cut the saved page into lines at every tag edge, keep the
// lines that hold the marker and trim each to the site-relative link it carries.
const QString LinkTail =
    QStringLiteral("| sed 's/.*href=\\\"\\/photos\\//\\/photos\\//g'|sed 's/\\\".*//g'");

QString tagLinesOf(const QString &bodyPath)
{
    return QStringLiteral("tr '<' '\\n' < ") + quotePath(bodyPath) +
           QStringLiteral(" | tr '>' '\\n' | ");
}

QString imageHostPrefixForSed()
{
    QString escaped = ImageHostPrefix;
    return escaped.replace(u'/', QStringLiteral("\\/"));
}

QString protoFor(Scheme scheme)
{
    return scheme == Scheme::Http ? QStringLiteral(" --proto =http")
                                  : QStringLiteral(" --proto =https");
}

} // namespace

QString curlVersion()
{
    return QStringLiteral("curl -q --version | head -n 1");
}

QString pageFetch(const QString &configPath, Scheme scheme, const QString &cookieJar,
                  const QString &bodyPath)
{
    return fileSizeLimit(PageBytes) + curlHead(PageSeconds, PageBytes) + protoFor(scheme) +
           QStringLiteral(" --max-redirs 0 -b ") + quotePath(cookieJar) + QStringLiteral(" -c ") +
           quotePath(cookieJar) + QStringLiteral(" -o ") + quotePath(bodyPath) +
           QStringLiteral(" -w '%{http_code} %{exitcode} %{redirect_url} %{errormsg}\\n' -K ") +
           quotePath(configPath);
}

QString photoLinksIn(const QString &bodyPath)
{
    return tagLinesOf(bodyPath) + QStringLiteral("grep '") + SetLinkMarker + u'\'' + LinkTail;
}

QString pageLinksIn(const QString &bodyPath)
{
    return tagLinesOf(bodyPath) + QStringLiteral("grep '") + PageLinkMarker + u'\'' + LinkTail;
}

QString imageAddressesIn(const QString &bodyPath)
{
    const QString prefix = imageHostPrefixForSed();
    return tagLinesOf(bodyPath) + QStringLiteral("grep --ignore-case 'src=\\\"") + prefix +
           QStringLiteral("' | sed 's/.*src=\\\"") + prefix + u'/' + prefix +
           QStringLiteral("/g'|sed 's/\\\".*//g' | grep -v '") + BuddyIconMarker +
           QStringLiteral("' | grep -v '") + SquareThumbnailMarker + QStringLiteral("' ");
}

QString download(const QString &address, const QString &path, Scheme scheme)
{
    return fileSizeLimit(ImageBytes) + curlHead(ImageSeconds, ImageBytes) + protoFor(scheme) +
           QStringLiteral(" --max-redirs 0 -o ") + quotePath(path) +
           QStringLiteral(" -w '%{http_code}' --url ") + quoteWord(address) +
           QStringLiteral("; echo \" $?\"");
}

QString transfersConfig(const QList<Transfer> &transfers)
{
    QString config;
    // Malformed to curl: no scheme it knows, no host, nothing asked of any network.
    static const QString refused = QStringLiteral("address-too-long:");
    for (const Transfer &transfer : transfers) {
        const bool fits = transfer.address.toUtf8().size() <= ConfigAddressBytes;
        config += QStringLiteral("url = ") + quoteForCurlConfig(fits ? transfer.address : refused) +
                  QStringLiteral("\noutput = ") + quoteForCurlConfig(transfer.path) + u'\n';
    }
    return config;
}

namespace {

QString transferStream(const QString &configPath, bool oneAtATime, int seconds, qint64 bytes)
{
    // With SIGXFSZ ignored, a body past the size limit fails its own transfer (curl gets
    // EFBIG); as a signal it would kill the shared curl and every transfer after it.
    // exec: curl takes the shell's place and, with it, its death with the application.
    QString line = QStringLiteral("trap '' XFSZ; ") + fileSizeLimit(bytes) +
                   QStringLiteral("exec ") + curlHead(seconds, bytes) + protoFor(Scheme::Https) +
                   QStringLiteral(" --no-progress-meter --http2 --max-redirs 0");
    if (!oneAtATime)
        line += QStringLiteral(" --parallel --parallel-max 4");
    // Written to standard error, which curl does not buffer, so that each line comes as
    // its transfer ends rather than when curl exits.
    return line +
           QStringLiteral(" -w '%{stderr}%{urlnum} %{http_code} %{exitcode} "
                          "%header{retry-after}\n' -K ") +
           quotePath(configPath) + QStringLiteral(" 2>&1");
}

} // namespace

QString downloadStream(const QString &configPath, bool oneAtATime)
{
    return transferStream(configPath, oneAtATime, ImageSeconds, ImageBytes);
}

QString videoDownloadStream(const QString &configPath, bool oneAtATime)
{
    return transferStream(configPath, oneAtATime, 0, VideoBytes);
}

QString albumPageTags(const QString &bodyPath)
{
    // Every tag on a line of its own, from its name on, whatever quotes its attributes
    // have and however they were spread over lines; the reader finds where each ends.
    // Only the tags that may be what a listing needs, each cut at TagLineBytes.
    const QString body = quotePath(bodyPath);
    const QString tags = QStringLiteral("tr '\\r\\n\\t\\f' '    ' < ") + body +
                         QStringLiteral(" | tr '<' '\\n' | grep -i -E -e '^link[ /].*") +
                         CanonicalRel + QStringLiteral("' -e '^meta[ /].*") + OpenGraphUrlProperty +
                         QStringLiteral("' -e '^img[ /].*//' -e '^a[ /].*(") + PhotoLinkClass +
                         QStringLiteral("|/page[0-9])' -e '^div[ /].*") + PhotoViewClass +
                         QStringLiteral("' | cut -b 1-") + number(TagLineBytes);
    // The key and the data's facts, in either quote of the key's script.
    const QString facts =
        QStringLiteral("tr '\\r\\n' '  ' < ") + body +
        QStringLiteral(" | tr '<' '\\n' | grep -E -o"
                       " -e 'site_key *= *[\"'\\''][^\"'\\'']*[\"'\\'']'"
                       " -e '\"photoCount\":\"?[0-9]+'"
                       " -e '\"owner\":[{]\"data\":[{][^{}]*\"id\":\"[0-9]+@N[0-9]+\"'"
                       " -e '\"nsid\":\"[0-9]+@N[0-9]+\"'");
    return QStringLiteral("{ ") + tags + QStringLiteral("; ") + facts + QStringLiteral("; }");
}

QString albumPageData(const QString &bodyPath)
{
    // The script ends at the first "</script", whatever its text holds; line ends are
    // only spaces to JSON. Its opening tag names the class in any quote or none. What
    // follows the data inside the script is printed too: the reader knows where the
    // data ends.
    return QStringLiteral("tr '\\r\\n\\t\\f' '    ' < ") + quotePath(bodyPath) +
           QStringLiteral(" | awk 'BEGIN { RS = \"</[Ss][Cc][Rr][Ii][Pp][Tt][ />]\" }"
                          " { l = tolower($0) }"
                          " match(l, /<script[ \\/][^>]*>/) {"
                          " t = substr(l, RSTART, RLENGTH); s = substr($0, RSTART + RLENGTH);"
                          " if (t ~ /[ \\/]class *= *(\"([^\"]* )?") +
           ModelExportClass.toLower() + QStringLiteral("( [^\"]*)?\"|\\047([^\\047]* )?") +
           ModelExportClass.toLower() + QStringLiteral("( [^\\047]*)?\\047|") +
           ModelExportClass.toLower() + QStringLiteral("[ >])/ && match(s, /") + ModelExportLabel +
           QStringLiteral(" *[{]/)) { print substr(s, RSTART + RLENGTH - 1); exit } }'"
                          " | head -c ") +
           number(PageDataBytes + 1);
}

QString apiCall(const QString &configPath)
{
    // The address, and any key of the user's in it, is read from a private file
    // rather than the command line, which every user of the machine can see.
    return curlHead(PageSeconds, PageBytes) +
           QStringLiteral(" --proto =https --max-redirs 0 -w '\\n%{http_code}' -K ") +
           quotePath(configPath) + QStringLiteral(" | head -c ") + number(PageBytes);
}

QString apiCalls(const QString &configPath)
{
    return QStringLiteral("trap '' XFSZ; ") + fileSizeLimit(PageBytes) + QStringLiteral("exec ") +
           curlHead(PageSeconds, PageBytes) +
           QStringLiteral(" --proto =https --max-redirs 0 --no-progress-meter --parallel "
                          "--parallel-max 4 -w '%{urlnum} %{http_code} %{exitcode} "
                          "%header{retry-after}\\n' -K ") +
           quotePath(configPath);
}

QString urlConfig(const QString &address)
{
    return QStringLiteral("url = ") + quoteForCurlConfig(address) + u'\n';
}

QString makeFolder(const QString &path)
{
    // The shell's own complaint (a read-only file system) is the output.
    return QStringLiteral("{ mkdir -p -- ") + quotePath(path) + QStringLiteral("; } 2>&1");
}

QString writeProbe(const QString &path)
{
    // Ignored, a file size limit fails the write with its reason rather than killing head.
    return QStringLiteral("{ trap '' XFSZ; head -c ") + number(WriteProbeBytes) +
           QStringLiteral(" /dev/zero >") + quotePath(path) + QStringLiteral("; } 2>&1");
}

} // namespace CommandLines
