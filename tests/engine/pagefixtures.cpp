#include "pagefixtures.h"

namespace PageFixtures {

QByteArray setPage(const QStringList &hrefs, const QByteArray &extraMarkup)
{
    QByteArray html = "<html><head><title>Fixture set</title></head><body>\n"
                      "<div id=\"Main\"><img src=\"http://farm1.static.flickr.com/1/buddyicons/"
                      "1@N00.jpg\" class=\"BuddyIcon\" />\n<h1>Fixture set</h1>\n";
    for (const QString &href : hrefs) {
        html += "<a href=\"" + href.toUtf8() +
                "\" title=\"photo\"><img src=\"http://farm3.static.flickr.com/2/9_x_m.jpg\" "
                "width=\"240\" height=\"180\" /></a>\n";
    }
    return html + extraMarkup + "</div></body></html>\n";
}

QByteArray photoPage(const QStringList &srcs)
{
    QByteArray html = "<html><head><title>Photo</title></head><body>\n"
                      "<img src=\"http://farm1.static.flickr.com/1/buddyicons/1@N00.jpg?12\" "
                      "class=\"BuddyIcon\" />\n";
    for (const QString &src : srcs)
        html += "<div class=\"photoImgDiv\"><img src=\"" + src.toUtf8() +
                "\" width=\"500\" height=\"375\" class=\"reflect\" /></div>\n";
    return html + "<a href=\"/photos/tester/8/in/set-1/\"><img "
                  "src=\"http://farm2.static.flickr.com/3/8_y_s.jpg\" /></a>\n</body></html>\n";
}

} // namespace PageFixtures
