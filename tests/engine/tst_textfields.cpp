/*
 * Table-driven tests for the field-splitting text helpers and for the pure, static pieces of
 * SetDownloader built on them: reading a set number out of photo links, taking the stem of an
 * image name, keeping link lines, checking a folder name and wording the final message. Most of
 * the text is split on LineEnd, the same carriage returns that Shell output ends its lines with.
 * Each test function fetches its columns and compares against a single helper call, with no
 * process or file involved.
 */
#include "setdownloader.h"
#include "textfields.h"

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
    void safeFolderName_data();
    void safeFolderName();
    void completionMessage();
};

void TestTextFields::countFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    // Empty text is the one case with no fields. Otherwise the count is separators plus one, so
    // "\r\r" gives 3, and two of those fields are empty.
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
    // Fields must return as many entries as CountFields reports, empty ones included.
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
    // Fields are numbered from 1; an n of 0 or past the last field gives an empty string rather
    // than failing.
    QTest::newRow("beyond the count") << u"a/b/c"_s << u"/"_s << 4 << QString();
    QTest::newRow("zero") << u"a/b"_s << u"/"_s << 0 << QString();
    QTest::newRow("trailing empty field") << u"a\r"_s << u"\r"_s << 2 << QString();
    // The separator is matched as a whole. Field 2 is everything after the first "/in/set-" up to
    // the next one, and since there is none, the rest "42/y" comes back.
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
    // Replace changes only the first match, so "a.jpg.jpg" becomes "a_b.jpg.jpg", while ReplaceAll
    // changes every match. Len counts characters, so "été" is 3.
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
    // Val reads the leading number and ignores what follows, such as the line end after a size.
    // Text with no leading number gives 0.
    QTest::newRow("ls size with line end") << u"12345\r"_s << 12345.0;
    QTest::newRow("not a number") << u"ls: cannot access"_s << 0.0;
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("leading number only") << u"42abc"_s << 42.0;
    QTest::newRow("decimal") << u"2.5 x"_s << 2.5;
    QTest::newRow("negative") << u"-7"_s << -7.0;
    // 6000000000 is larger than a 32-bit int can hold; the double result keeps it exact.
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
    // The set number is the text after "/in/set-" up to the next slash, taken from the first link;
    // with no marker, the result is empty.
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
    QCOMPARE(SetDownloader::extractSet(photoLinks), setIdentifier);
}

void TestTextFields::extractJPG_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("stem");
    // The stem drops the extension and anything after it, and a query on the address is dropped
    // too. With no dot, the whole last part is kept, trailing space included; with no slash, the
    // whole name counts as the last part.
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
    QCOMPARE(SetDownloader::extractJPG(address), stem);
}

void TestTextFields::linkLines_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("links");
    QTest::newRow("empty") << QString() << QStringList();
    // The empty field after the last line end yields no link, and leftover page text between two
    // links is dropped; each kept entry begins with a slash.
    QTest::newRow("trailing empty field is no link")
        << u"/photos/a/1/in/set-5/\r/photos/a/2/in/set-5/\r"_s
        << QStringList{u"/photos/a/1/in/set-5/"_s, u"/photos/a/2/in/set-5/"_s};
    QTest::newRow("untrimmed remainder is skipped")
        << u"/photos/a/1/in/set-5/\rspan class=\r/photos/a/2/in/set-5/\r"_s
        << QStringList{u"/photos/a/1/in/set-5/"_s, u"/photos/a/2/in/set-5/"_s};
    // Glued to the site root, "z/..." would make the host www.flickr.comz.
    QTest::newRow("link to another host") << u"z.example/x\r"_s << QStringList();
}

void TestTextFields::linkLines()
{
    QFETCH(QString, list);
    QFETCH(QStringList, links);
    QCOMPARE(SetDownloader::linkLines(list), links);
}

void TestTextFields::safeFolderName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    // Digits and even quote or dollar characters are accepted. Empty, dot-only names, slashes,
    // whitespace, control characters and a leading dash, which a command could read as an option,
    // are refused.
    QTest::newRow("service identifier") << u"72157600000000023"_s << true;
    QTest::newRow("quotes and dollars are literal") << u"a'b$c"_s << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("dot") << u"."_s << false;
    QTest::newRow("dot dot") << u".."_s << false;
    QTest::newRow("slash") << u"a/../b"_s << false;
    QTest::newRow("space") << u"a b"_s << false;
    QTest::newRow("line end") << u"5\r/photos"_s << false;
    QTest::newRow("tab") << u"5\t6"_s << false;
    QTest::newRow("control character") << u"5\x01"_s << false;
    QTest::newRow("option-like") << u"-rf"_s << false;
}

void TestTextFields::safeFolderName()
{
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(SetDownloader::isSafeFolderName(name), safe);
}

void TestTextFields::completionMessage()
{
    // The set number and address appear inside single quotes, and the photo count is written as a
    // plain number.
    QCOMPARE(SetDownloader::completionMessage(u"456"_s, 6, u"http://x/"_s),
             u"The Flickr Set '456' was downloaded with 6 photos from url 'http://x/' by "
             "Albumhaul.  Why not donate a dollar?"_s);
}

QTEST_GUILESS_MAIN(TestTextFields)
#include "tst_textfields.moc"
