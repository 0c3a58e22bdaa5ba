#include "commandlines.h"

#include "shellquote.h"
#include "siteprofile.h"

namespace CommandLines {

namespace {

// Every address is taken literally (no [..] or {..} globbing), and a connection that
// cannot be made or that stalls is given up; a slow transfer that moves goes on.
const QString CurlCommon = QStringLiteral(
    "curl --silent --globoff --connect-timeout 30 --speed-limit 1 --speed-time 60");

// The set page scrape: cut the page into lines at every tag edge, keep the lines that
// hold the marker, and trim each to the site-relative link it carries.
const QString LinkTail = QStringLiteral(
    "| sed 's/.*href=\\\"\\/photos\\//\\/photos\\//g'|sed 's/\\\".*//g'");
const QString CutIntoTags = QStringLiteral("' | tr '<' '\\n' | tr '>' '\\n' | ");

QString imageHostPrefixForSed()
{
    QString escaped = ImageHostPrefix;
    return escaped.replace(u'/', QStringLiteral("\\/"));
}

QString pageFetch(const QString &cookieJar, const QString &address)
{
    return CurlCommon + QStringLiteral(" -L -b ") + cookieJar + QStringLiteral(" -c ") +
           cookieJar + QStringLiteral(" -- '") + quoteInsideSingleQuotes(address) + CutIntoTags;
}

} // namespace

QString photoLinksOf(const QString &pageAddress)
{
    return pageFetch(QStringLiteral("albumhaul.txt"), pageAddress) +
           QStringLiteral("grep '/in/set-'") + LinkTail;
}

QString pageLinksOf(const QString &pageAddress)
{
    return pageFetch(QStringLiteral("/tmp/albumhaul.txt"), pageAddress) +
           QStringLiteral("grep '?page='") + LinkTail;
}

QString imageAddressesOf(const QString &photoPageAddress)
{
    const QString prefix = imageHostPrefixForSed();
    return pageFetch(QStringLiteral("albumhaul.txt"), photoPageAddress) +
           QStringLiteral("grep --ignore-case 'src=\\\"") + prefix +
           QStringLiteral("' | sed 's/.*src=\\\"") + prefix + u'/' + prefix +
           QStringLiteral("/g'|sed 's/\\\".*//g' | grep -v 'buddyicons' | grep -v '_s.jpg' ");
}

QString download(const QString &address, const QString &path)
{
    const QString target = quotePath(path);
    return CurlCommon + QStringLiteral(" --fail -- ") + quoteWord(address) +
           QStringLiteral(" >") + target + QStringLiteral(" || rm -f -- ") + target;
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
