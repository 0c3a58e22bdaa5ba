// SPDX-License-Identifier: MIT
#include "fetch/imagesignature.h"
#include "run/setdownloader.h"
#include "text/listinglimits.h"
#include "text/settext.h"
#include "text/textfields.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The text helpers and the pure pieces of the engine that sit on them.
class TestTextFields final : public QObject
{
    Q_OBJECT

private slots:
    void countFields_data();
    void countFields();
    void nthField_data();
    void nthField();
    void replaceFirstAndAll();
    void val_data();
    void val();
    void extractSet_data();
    void extractSet();
    void extractJPG_data();
    void extractJPG();
    void linkLines_data();
    void linkLines();
    void furtherPageLinks_data();
    void furtherPageLinks();
    void setIdentifier_data();
    void setIdentifier();
    void classicImageAddress_data();
    void classicImageAddress();
    void withoutPassword_data();
    void withoutPassword();
    void imageSignature_data();
    void imageSignature();
    void completionMessage();
    void completionNotes_data();
    void completionNotes();
};

void TestTextFields::countFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::newRow("empty text has no field") << QString() << 0;
    QTest::newRow("one unterminated line") << u"/a"_s << 1;
    QTest::newRow("one terminated line") << u"/a\r"_s << 2;
    QTest::newRow("two terminated lines") << u"/a\r/b\r"_s << 3;
    QTest::newRow("empty fields count") << u"\r\r"_s << 3;
}

void TestTextFields::countFields()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QCOMPARE(CountFields(text, LineEnd), count);
    QCOMPARE(Fields(text, LineEnd).size(), count);
}

void TestTextFields::nthField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("field");
    QTest::newRow("first") << u"a/b/c"_s << u"/"_s << 1 << u"a"_s;
    QTest::newRow("last") << u"a/b/c"_s << u"/"_s << 3 << u"c"_s;
    QTest::newRow("beyond the count") << u"a/b/c"_s << u"/"_s << 4 << QString();
    QTest::newRow("zero") << u"a/b"_s << u"/"_s << 0 << QString();
    QTest::newRow("trailing empty field") << u"a\r"_s << u"\r"_s << 2 << QString();
    QTest::newRow("separator of several characters")
        << u"x/in/set-42/y"_s << u"/in/set-"_s << 2 << u"42/y"_s;
    QTest::newRow("empty text") << QString() << u"/"_s << 1 << QString();
}

void TestTextFields::nthField()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(int, n);
    QFETCH(QString, field);
    QCOMPARE(NthField(text, separator, n), field);
}

void TestTextFields::replaceFirstAndAll()
{
    QCOMPARE(Replace(u"a.jpg.jpg"_s, u".jpg"_s, u"_b.jpg"_s), u"a_b.jpg.jpg"_s);
    QCOMPARE(ReplaceAll(u"a\rb\r"_s, u"\r"_s, u" "_s), u"a b "_s);
    QCOMPARE(Replace(u"abc"_s, u"x"_s, u"y"_s), u"abc"_s);
    QCOMPARE(Len(u"été"_s), 3);
    QCOMPARE(Str(23), u"23"_s);
}

void TestTextFields::val_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("ls size with line end") << u"12345\r"_s << 12345.0;
    QTest::newRow("not a number") << u"ls: cannot access"_s << 0.0;
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("leading number only") << u"42abc"_s << 42.0;
    QTest::newRow("decimal") << u"2.5 x"_s << 2.5;
    QTest::newRow("negative") << u"-7"_s << -7.0;
    QTest::newRow("large file") << u"6000000000\r"_s << 6000000000.0;
}

void TestTextFields::val()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(Val(text), value);
}

void TestTextFields::extractSet_data()
{
    QTest::addColumn<QString>("photoLinks");
    QTest::addColumn<QString>("setIdentifier");
    QTest::newRow("one link") << u"/photos/someone/123/in/set-456/\r"_s << u"456"_s;
    QTest::newRow("first set wins")
        << u"/photos/a/1/in/set-111/\r/photos/a/2/in/set-222/\r"_s << u"111"_s;
    QTest::newRow("empty list") << QString() << QString();
    QTest::newRow("no set marker") << u"/photos/a/1/\r"_s << QString();
}

void TestTextFields::extractSet()
{
    QFETCH(QString, photoLinks);
    QFETCH(QString, setIdentifier);
    QCOMPARE(SetText::extractSet(photoLinks), setIdentifier);
}

void TestTextFields::extractJPG_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("stem");
    QTest::newRow("medium") << u"http://farm1.static.flickr.com/9/1_2_m.jpg"_s << u"1_2_m"_s;
    QTest::newRow("query after the name")
        << u"http://farm1.static.flickr.com/9/1_2.jpg?v=0"_s << u"1_2"_s;
    QTest::newRow("no dot keeps the whole last part") << u"http://farm1/abc "_s << u"abc "_s;
    QTest::newRow("no slash") << u"x.jpg"_s << u"x"_s;
}

void TestTextFields::extractJPG()
{
    QFETCH(QString, address);
    QFETCH(QString, stem);
    QCOMPARE(SetText::extractJPG(address), stem);
}

void TestTextFields::linkLines_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("links");
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("trailing empty field is no link")
        << u"/photos/a/1/in/set-5/\r/photos/a/2/in/set-5/\r"_s
        << QStringList{u"/photos/a/1/in/set-5/"_s, u"/photos/a/2/in/set-5/"_s};
    QTest::newRow("untrimmed remainder is skipped")
        << u"/photos/a/1/in/set-5/\rspan class=\r/photos/a/2/in/set-5/\r"_s
        << QStringList{u"/photos/a/1/in/set-5/"_s, u"/photos/a/2/in/set-5/"_s};
    // Glued to the site root, "z/..." would make the host www.flickr.comz.
    QTest::newRow("link to another host") << u"z.example/x\r"_s << QStringList();
    // 1000 copies of one link were fetched 1000 times and reported as 1000 photos.
    QTest::newRow("repeats count once, in first order")
        << u"/p/2/\r/p/1/\r/p/2/\r/p/2/\r/p/1/\r"_s << QStringList{u"/p/2/"_s, u"/p/1/"_s};
}

void TestTextFields::linkLines()
{
    QFETCH(QString, list);
    QFETCH(QStringList, links);
    QCOMPARE(SetText::distinctLinkLines(list), links);
}

void TestTextFields::furtherPageLinks_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("pages");
    QTest::newRow("none") << QString() << QStringList();
    QTest::newRow("the paginator's next link goes")
        << u"/s/?page=2\r/s/?page=3\r/s/?page=2\r"_s
        << QStringList{u"/s/?page=2"_s, u"/s/?page=3"_s};
    // 150,000 page links were each a page to fetch. Repeats count once before the cap.
    QString many = u"/s/?page=1\r"_s.repeated(2000);
    QStringList first{u"/s/?page=1"_s};
    for (int n = 2; n < 150'000; ++n) {
        const QString link = u"/s/?page="_s + QString::number(n);
        many += link + u'\r';
        if (first.size() < ListingLimits::PageLinks)
            first.append(link);
    }
    QTest::newRow("150,000 links, the first thousand kept") << many << first;
}

void TestTextFields::furtherPageLinks()
{
    QFETCH(QString, list);
    QFETCH(QStringList, pages);
    QCOMPARE(SetText::furtherPageLinks(list), pages);
}

void TestTextFields::setIdentifier_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("classic set number") << u"72157600000000023"_s << true;
    QTest::newRow("today's album number") << u"72177720300000001"_s << true;
    QTest::newRow("short number") << u"5"_s << true;
    QTest::newRow("empty") << QString() << false;
    // Each of these named a folder a page could choose: ~/Desktop/Taxes, a link to HOME...
    QTest::newRow("a word") << u"Taxes"_s << false;
    QTest::newRow("home") << u"home"_s << false;
    QTest::newRow("tilde") << u"~"_s << false;
    QTest::newRow("variable") << u"$HOME"_s << false;
    QTest::newRow("glob") << u"*"_s << false;
    QTest::newRow("dots") << u"..."_s << false;
    QTest::newRow("hidden") << u".5"_s << false;
    QTest::newRow("slash") << u"5/../6"_s << false;
    QTest::newRow("space") << u"5 6"_s << false;
    QTest::newRow("line end") << u"5\r/photos"_s << false;
    QTest::newRow("option-like") << u"-5"_s << false;
    QTest::newRow("arabic-indic digits") << u"\u0661\u0662"_s << false;
    QTest::newRow("fullwidth digits") << u"\uFF11\uFF12"_s << false;
}

void TestTextFields::setIdentifier()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QCOMPARE(SetText::isSetIdentifier(name), accepted);
}

void TestTextFields::classicImageAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("fetched");
    QTest::newRow("plain") << u"http://farm1.static.flickr.com/11/501_ab.jpg"_s << true;
    QTest::newRow("query") << u"http://farm12.static.flickr.com/11/501_ab_b.jpg?v=0"_s << true;
    QTest::newRow("port 80") << u"http://farm1.static.flickr.com:80/1/a.jpg"_s << true;
    QTest::newRow("shell characters stay literal")
        << u"http://farm1.static.flickr.com/1/a'$(x);[b]{c}\".jpg"_s << true;
    // An upper-case SRC= line is not trimmed by the scrape and used to reach curl whole.
    QTest::newRow("file scheme before the host")
        << u"file:///etc/passwd#SRC=\"http://farm1.static.flickr.com/1/a.jpg"_s << false;
    QTest::newRow("gopher") << u"gopher://127.0.0.1:6379/_a.jpg"_s << false;
    QTest::newRow("user part") << u"http://farm@127.0.0.1:6379/a.jpg"_s << false;
    QTest::newRow("user part after the host")
        << u"http://farm1.static.flickr.com@127.0.0.1/a.jpg"_s << false;
    QTest::newRow("other port") << u"http://farm1.static.flickr.com:6379/a.jpg"_s << false;
    QTest::newRow("longer host") << u"http://farm1.static.flickr.com.evil.example/a.jpg"_s << false;
    QTest::newRow("no farm number") << u"http://farm.static.flickr.com/a.jpg"_s << false;
    QTest::newRow("upper-case scheme") << u"HTTP://farm1.static.flickr.com/a.jpg"_s << false;
    QTest::newRow("https") << u"https://farm1.static.flickr.com/a.jpg"_s << false;
    QTest::newRow("space inside") << u"http://farm1.static.flickr.com/a b.jpg"_s << false;
    QTest::newRow("no path") << u"http://farm1.static.flickr.com"_s << false;
    QTest::newRow("untrimmed tag") << u"img SRC="_s << false;
    QTest::newRow("fragment") << u"http://farm1.static.flickr.com/1/a.jpg#@evil.example"_s << false;
}

void TestTextFields::classicImageAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, fetched);
    QCOMPARE(SetText::isClassicImageAddress(address), fetched);
}

void TestTextFields::withoutPassword_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << u"http://www.flickr.com/photos/a/sets/5/"_s
                          << u"http://www.flickr.com/photos/a/sets/5/"_s;
    QTest::newRow("user and password") << u"http://me:secret@www.flickr.com/photos/a/sets/5/"_s
                                       << u"http://me@www.flickr.com/photos/a/sets/5/"_s;
    QTest::newRow("user only") << u"http://me@www.flickr.com/x"_s
                               << u"http://me@www.flickr.com/x"_s;
    QTest::newRow("password with @ and :")
        << u"https://me:p@ss:w@www.flickr.com/x"_s << u"https://me@www.flickr.com/x"_s;
    QTest::newRow("no scheme") << u"me:secret@www.flickr.com/x"_s << u"me@www.flickr.com/x"_s;
    QTest::newRow("port is no password")
        << u"http://www.flickr.com:80/a@b"_s << u"http://www.flickr.com:80/a@b"_s;
    QTest::newRow("@ in the path only") << u"http://www.flickr.com/photos/1@N00/sets/5/"_s
                                        << u"http://www.flickr.com/photos/1@N00/sets/5/"_s;
}

void TestTextFields::withoutPassword()
{
    QFETCH(QString, address);
    QFETCH(QString, shown);
    QCOMPARE(SetText::withoutPassword(address), shown);
}

void TestTextFields::imageSignature_data()
{
    // The extension of the format the bytes begin like; empty for no image.
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QString>("format");
    QTest::newRow("jpeg") << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF") << u"jpg"_s;
    QTest::newRow("five bytes of jpeg") << QByteArray("\xFF\xD8\xFF\xE0\x00", 5) << u"jpg"_s;
    QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\x0D", 12) << u"png"_s;
    QTest::newRow("gif87a") << QByteArray("GIF87a\x01\x00") << u"gif"_s;
    QTest::newRow("gif89a") << QByteArray("GIF89a\x01\x00") << u"gif"_s;
    QTest::newRow("webp") << QByteArray("RIFF\x24\0\0\0WEBP", 12) << u"webp"_s;
    QTest::newRow("other riff") << QByteArray("RIFF\x24\0\0\0WAVE", 12) << QString();
    QTest::newRow("html") << QByteArray("<html><body>") << QString();
    QTest::newRow("error text") << QByteArray("Error") << QString();
    QTest::newRow("gzip") << QByteArray("\x1F\x8B\x08\x00\x00\x00") << QString();
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestTextFields::imageSignature()
{
    QFETCH(QByteArray, head);
    QFETCH(QString, format);
    QCOMPARE(imageExtensionOf(head), format);
    QCOMPARE(startsLikeAnImage(head), !format.isEmpty());
}

void TestTextFields::completionMessage()
{
    QCOMPARE(SetText::completionMessage(u"456"_s, 6, u"http://x/"_s),
             u"The Flickr Set '456' was downloaded with 6 photos from url 'http://x/' by "
             "Albumhaul.  Why not donate a dollar?"_s);
    QCOMPARE(SetText::shortListingSentence(24, 54),
             u"Only 24 of the album's 54 photos could be listed without signing in."_s);
}

void TestTextFields::completionNotes_data()
{
    QTest::addColumn<int>("alreadyThere");
    QTest::addColumn<QString>("listingNote");
    QTest::addColumn<int>("notDownloaded");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QString>("notes");
    QTest::newRow("none") << 0 << QString() << 0 << false << QString();
    QTest::newRow("already there")
        << 7 << QString() << 0 << false << u"  7 of them were already in the folder."_s;
    // "them" are the photos the message counts: the sentence follows it at once.
    QTest::newRow("all, in order")
        << 1 << u"Only 2 of the album's 3 photos could be listed without signing in."_s << 1 << true
        << u"  1 of them were already in the folder."
           "  Only 2 of the album's 3 photos could be listed without signing in."
           "  1 of these photos could not be downloaded."
           "  The download was stopped before the end."_s;
}

void TestTextFields::completionNotes()
{
    QFETCH(int, alreadyThere);
    QFETCH(QString, listingNote);
    QFETCH(int, notDownloaded);
    QFETCH(bool, stopped);
    QTEST(SetText::completionNotes(alreadyThere, listingNote, notDownloaded, stopped), "notes");
}

QTEST_GUILESS_MAIN(TestTextFields)
#include "tst_textfields.moc"
