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
QString fileSizeLimit(qint64 bytes)
{
    return QStringLiteral("ulimit -f ") + number(bytes / 1024 + 1) + QStringLiteral("; ");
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
           QStringLiteral(" -w '%{http_code} %{redirect_url}\\n' -K ") + quotePath(configPath);
}

QString photoLinksIn(const QString &bodyPath)
{
    return tagLinesOf(bodyPath) + QStringLiteral("grep '/in/set-'") + LinkTail;
}

QString pageLinksIn(const QString &bodyPath)
{
    return tagLinesOf(bodyPath) + QStringLiteral("grep '?page='") + LinkTail;
}

QString imageAddressesIn(const QString &bodyPath)
{
    const QString prefix = imageHostPrefixForSed();
    return tagLinesOf(bodyPath) + QStringLiteral("grep --ignore-case 'src=\\\"") + prefix +
           QStringLiteral("' | sed 's/.*src=\\\"") + prefix + u'/' + prefix +
           QStringLiteral("/g'|sed 's/\\\".*//g' | grep -v 'buddyicons' | grep -v '_s.jpg' ");
}

QString download(const QString &address, const QString &path, Scheme scheme)
{
    return fileSizeLimit(ImageBytes) + curlHead(ImageSeconds, ImageBytes) + protoFor(scheme) +
           QStringLiteral(" --max-redirs 0 -o ") + quotePath(path) +
           QStringLiteral(" -w '%{http_code}' --url ") + quoteWord(address) +
           QStringLiteral("; echo \" $?\"");
}

QString downloadAll(const QList<Transfer> &transfers, bool oneAtATime)
{
    // With SIGXFSZ ignored, a body past the size limit fails its own transfer (curl gets
    // EFBIG); as a signal it would kill the shared curl and every transfer of the batch.
    QString line = QStringLiteral("trap '' XFSZ; ") + fileSizeLimit(ImageBytes) +
                   curlHead(ImageSeconds, ImageBytes) + protoFor(Scheme::Https) +
                   QStringLiteral(" --max-redirs 0");
    if (!oneAtATime)
        line += QStringLiteral(" --parallel --parallel-max 4");
    line += QStringLiteral(" -w '%{urlnum} %{http_code} %{exitcode} %header{retry-after}\\n'");
    for (const Transfer &transfer : transfers) {
        line += QStringLiteral(" -o ") + quotePath(transfer.path) + QStringLiteral(" --url ") +
                quoteWord(transfer.address);
    }
    return line;
}

QString albumPageScrape(const QString &configPath, bool typedHttp, const QString &cookieJar,
                        const QString &bodyPath)
{
    const QString body = quotePath(bodyPath);
    // Attributes spread over several lines are joined first, so that every tag stands
    // on one line of its own.
    return fileSizeLimit(PageBytes) + curlHead(PageSeconds, PageBytes) +
           (typedHttp ? QStringLiteral(" --proto =http,https")
                      : QStringLiteral(" --proto =https")) +
           QStringLiteral(" --max-redirs 0 -b ") + quotePath(cookieJar) + QStringLiteral(" -c ") +
           quotePath(cookieJar) + QStringLiteral(" -o ") + body +
           QStringLiteral(" -w '%{http_code} %{redirect_url}\\n' -K ") + quotePath(configPath) +
           QStringLiteral("; tr '\\r\\n\\t' '   ' < ") + body +
           QStringLiteral(
               " | tr '<' '\\n' | grep -E -o"
               " -e '^link [^>]*rel=\"canonical\"[^>]*'"
               " -e 'site_key *= *\"[^\"]*\"'"
               " -e '^img [^>]*src=\"(https:)?//[^\"]*\"'"
               " -e '^a [^>]*class=\"([^\"]* )?photo-link( [^\"]*)?\"[^>]*'"
               " -e '^a [^>]*href=\"(https://www[.]flickr[.]com)?/photos/[^\"]*/page[0-9]+/?\"'"
               " -e '\"photoCount\":\"?[0-9]+'"
               " -e '\"owner\":[{]\"data\":[{][^{}]*\"id\":\"[0-9]+@N[0-9]+\"'"
               " -e '\"nsid\":\"[0-9]+@N[0-9]+\"'");
}

QString apiCall(const QString &configPath)
{
    // The address, and any key of the user's in it, is read from a private file
    // rather than the command line, which every user of the machine can see.
    return curlHead(PageSeconds, PageBytes) +
           QStringLiteral(" --proto =https --max-redirs 0 -w '\\n%{http_code}' -K ") +
           quotePath(configPath) + QStringLiteral(" | head -c ") + number(PageBytes);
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
    return QStringLiteral("mkdir -p -- ") + quotePath(path);
}

QString writeLine(const QString &text, const QString &path)
{
    return QStringLiteral("echo ") + quoteWord(text) + QStringLiteral(" >") + quotePath(path);
}

} // namespace CommandLines
