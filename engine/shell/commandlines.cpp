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
// transfer that stalls or runs too long is given up.
QString curlHead(int seconds, qint64 bytes)
{
    return QStringLiteral("curl -q --silent --globoff --connect-timeout 30 --speed-limit ") +
           number(StallBytesPerSecond) + QStringLiteral(" --speed-time ") + number(StallSeconds) +
           QStringLiteral(" --max-time ") + number(seconds) + QStringLiteral(" --max-filesize ") +
           number(bytes);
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
    for (const Transfer &transfer : transfers) {
        config += QStringLiteral("url = ") + quoteForCurlConfig(transfer.address) +
                  QStringLiteral("\noutput = ") + quoteForCurlConfig(transfer.path) + u'\n';
    }
    return config;
}

QString downloadStream(const QString &configPath, bool oneAtATime)
{
    // With SIGXFSZ ignored, a body past the size limit fails its own transfer (curl gets
    // EFBIG); as a signal it would kill the shared curl and every transfer after it.
    QString line = QStringLiteral("trap '' XFSZ; ") + fileSizeLimit(ImageBytes) +
                   curlHead(ImageSeconds, ImageBytes) + protoFor(Scheme::Https) +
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

QString albumPageTags(const QString &bodyPath)
{
    // Attributes spread over several lines are joined first, so that every tag stands
    // on one line of its own.
    return QStringLiteral("tr '\\r\\n\\t' '   ' < ") + quotePath(bodyPath) +
           QStringLiteral(" | tr '<' '\\n' | grep -E -o -e '^link [^>]*rel=\"") + CanonicalRel +
           QStringLiteral("\"[^>]*'"
                          " -e 'site_key *= *\"[^\"]*\"'"
                          " -e '^img [^>]*src=\"(https:)?//[^\"]*\"'"
                          " -e '^a [^>]*class=\"([^\"]* )?") +
           PhotoLinkClass +
           QStringLiteral(
               "( [^\"]*)?\"[^>]*'"
               " -e '^a [^>]*href=\"(https://www[.]flickr[.]com)?/photos/[^\"]*/page[0-9]+/?\"'"
               " -e '\"photoCount\":\"?[0-9]+'"
               " -e '\"owner\":[{]\"data\":[{][^{}]*\"id\":\"[0-9]+@N[0-9]+\"'"
               " -e '\"nsid\":\"[0-9]+@N[0-9]+\"'") +
           QStringLiteral(" -e '^meta [^>]*property=\"") + OpenGraphUrlProperty +
           QStringLiteral("\"[^>]*' -e '^div [^>]*class=\"([^\"]* )?") + PhotoViewClass +
           QStringLiteral("( [^\"]*)?\"[^>]*'");
}

QString albumPageData(const QString &bodyPath)
{
    // The script ends at the first "</script>", whatever its text holds; line ends are
    // only spaces to JSON. What follows the data inside the script is printed too: the
    // reader knows where the data ends.
    return QStringLiteral("tr '\\r\\n' '  ' < ") + quotePath(bodyPath) +
           QStringLiteral(" | awk 'BEGIN { RS = \"</script>\" }"
                          " match($0, /<script[^>]*class=\"([^\"]* )?") +
           ModelExportClass +
           QStringLiteral("( [^\"]*)?\"[^>]*>/) { s = substr($0, RSTART + RLENGTH);"
                          " if (match(s, /") +
           ModelExportLabel +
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
    return QStringLiteral("trap '' XFSZ; ") + fileSizeLimit(PageBytes) +
           curlHead(PageSeconds, PageBytes) +
           QStringLiteral(" --proto =https --max-redirs 0 --no-progress-meter --parallel "
                          "--parallel-max 4 -w '%{urlnum} %{http_code}\\n' -K ") +
           quotePath(configPath);
}

QString urlConfig(const QString &address)
{
    return QStringLiteral("url = ") + quoteForCurlConfig(address) + u'\n';
}

QString fileSize(const QString &path)
{
    return QStringLiteral("ls -lrt -- ") + quotePath(path) +
           QStringLiteral(" | awk '{print $5}'|tail -1");
}

QString removeFile(const QString &path)
{
    return QStringLiteral("rm -f -- ") + quotePath(path);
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

QString writeLine(const QString &text, const QString &path)
{
    // The shell's own complaint (a full disk, a read-only folder) is the output.
    return QStringLiteral("{ echo ") + quoteWord(text) + QStringLiteral(" >") + quotePath(path) +
           QStringLiteral("; } 2>&1");
}

} // namespace CommandLines
