// SPDX-License-Identifier: MIT
#include "metadata/apifacts.h"
#include "metadata/factsjson.h"
#include "metadata/licences.h"
#include "metadata/plaintext.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

// An item's facts read from the API's reply and written into the album's record: pure
// text, no files.
class TestItemFacts final : public QObject
{
    Q_OBJECT

private slots:
    void plainText_data();
    void plainText();
    void licence_data();
    void licence();
    void recordFields_data();
    void recordFields();
    void factsForEmbedding();
};

void TestItemFacts::plainText_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");

    QTest::newRow("named references") << u"A &quot;Game of Thrones&quot; poster &amp; more"_s
                                      << u"A \"Game of Thrones\" poster & more"_s;
    QTest::newRow("escaped markup stays text") << u"&lt;b&gt;bold&lt;/b&gt;"_s << u"<b>bold</b>"_s;
    QTest::newRow("decoded once") << u"&amp;quot;"_s << u"&quot;"_s;
    QTest::newRow("decimal and hex") << u"it&#39;s &#x263A; &#X41;&#65"_s << u"it's \u263A AA"_s;
    QTest::newRow("leading zeros") << u"&#0000000065;"_s << u"A"_s;
    QTest::newRow("byte values of old editors")
        << u"&#147;quoted&#148; &#150;"_s << u"\u201Cquoted\u201D \u2013"_s;
    QTest::newRow("no character") << u"a&#0;b&#xD800;c&#99999999999;"_s
                                  << u"a\uFFFDb\uFFFDc\uFFFD"_s;
    QTest::newRow("unknown and bare ampersands")
        << u"R&D &bogus; & &amp"_s << u"R&D &bogus; & &amp"_s;
    QTest::newRow("accented names")
        << u"caf&eacute; &Eacute;t&eacute; &hellip;"_s << u"caf\u00E9 \u00C9t\u00E9 \u2026"_s;
    QTest::newRow("links lose their markup")
        << u"See <a href=\"https://example.org/a?b=1&amp;c=2\" rel='nofollow'>my site</a>."_s
        << u"See my site."_s;
    QTest::newRow("a quoted > inside a tag")
        << u"<a title=\"x > y\" href='/'>in</a> out"_s << u"in out"_s;
    QTest::newRow("a tag across lines") << u"one <a\nhref=\"/\"\n>two</a>"_s << u"one two"_s;
    QTest::newRow("breaks in every spelling") << u"a<br>b<br/>c<BR />d"_s << u"a\nb\nc\nd"_s;
    QTest::newRow("paragraphs") << u"<p>first</p><p>second</p>third"_s << u"first\nsecond\nthird"_s;
    QTest::newRow("literal newlines kept")
        << u"line one\nline two\r\nthree\rfour"_s << u"line one\nline two\nthree\nfour"_s;
    QTest::newRow("blank lines kept") << u"para one\n\npara two"_s << u"para one\n\npara two"_s;
    QTest::newRow("control characters") << u"a\x01"
                                           "b\x1B"
                                           "c&#7;d\u0085e\x7F"_s
                                        << u"abcde"_s;
    QTest::newRow("tab and no-break space") << u"a\tb&nbsp;c\u00A0d"_s << u"a b c d"_s;
    QTest::newRow("a lone less-than is text") << u"3 < 5 and 5 <= 6"_s << u"3 < 5 and 5 <= 6"_s;
    QTest::newRow("script and style hidden")
        << u"a<script>alert('<b>')</script>b<style>p{}</style>c"_s << u"abc"_s;
    QTest::newRow("comments") << u"a<!-- <b>hidden</b> -->b"_s << u"ab"_s;
    QTest::newRow("a tag the text ends inside") << u"kept <a href=\"never closed"_s << u"kept"_s;
    QTest::newRow("trimmed") << u"  <p> spaced </p>\n\n"_s << u"spaced"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestItemFacts::plainText()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QCOMPARE(plainTextOfHtml(html), text);
}

void TestItemFacts::licence_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("url");

    QTest::newRow("0") << 0 << u"All Rights Reserved"_s << QString();
    QTest::newRow("1") << 1 << u"CC BY-NC-SA 2.0"_s
                       << u"https://creativecommons.org/licenses/by-nc-sa/2.0/"_s;
    QTest::newRow("4") << 4 << u"CC BY 2.0"_s << u"https://creativecommons.org/licenses/by/2.0/"_s;
    QTest::newRow("6") << 6 << u"CC BY-ND 2.0"_s
                       << u"https://creativecommons.org/licenses/by-nd/2.0/"_s;
    QTest::newRow("7") << 7 << u"No known copyright restrictions"_s
                       << u"https://www.flickr.com/commons/usage/"_s;
    QTest::newRow("8") << 8 << u"United States Government Work"_s
                       << u"http://www.usa.gov/copyright.shtml"_s;
    QTest::newRow("9") << 9 << u"CC0 1.0"_s
                       << u"https://creativecommons.org/publicdomain/zero/1.0/"_s;
    QTest::newRow("10") << 10 << u"Public Domain Mark 1.0"_s
                        << u"https://creativecommons.org/publicdomain/mark/1.0/"_s;
    // A newer licence is not taken for a free one.
    QTest::newRow("11, unknown") << 11 << u"unknown"_s << QString();
    QTest::newRow("negative") << -1 << u"unknown"_s << QString();
}

void TestItemFacts::licence()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(QString, url);
    QCOMPARE(licenceOf(id), (Licence{id, name, url}));
}

// Each row: one photo of a getPhotos reply, and what its entry in the album's record
// gains from it.
void TestItemFacts::recordFields_data()
{
    QTest::addColumn<QByteArray>("photo");
    QTest::addColumn<QByteArray>("record");

    QTest::newRow("a real reply of 2012, numbers as strings")
        << R"({"id":"7982447000","title":"Game of Thrones",
               "description":{"_content":"A poster for the &quot;Game of Thrones&quot; TV series"},
               "license":"0","dateupload":"1347653033","lastupdate":"1347653161",
               "datetaken":"2012-09-14 13:02:57","datetakengranularity":"0",
               "datetakenunknown":"0","ownername":"Example Studio","views":"37",
               "tags":"test","machine_tags":"","latitude":"37.792422",
               "longitude":"-122.419109","accuracy":"14","media":"photo"})"_ba
        << R"({"description":"A poster for the \"Game of Thrones\" TV series",
               "tags":["test"],"taken":"2012-09-14T13:02:57","takenPrecision":"second",
               "uploaded":"2012-09-14T20:03:53Z",
               "license":{"id":0,"name":"All Rights Reserved"},
               "location":{"latitude":37.792422,"longitude":-122.419109,"accuracy":14}})"_ba;
    QTest::newRow("numbers as numbers")
        << R"({"license":4,"dateupload":1347653033,"datetaken":"2012-09-14 13:02:57",
               "datetakengranularity":0,"datetakenunknown":0,
               "latitude":-33.8688,"longitude":151.2093,"accuracy":16})"_ba
        << R"({"taken":"2012-09-14T13:02:57","takenPrecision":"second",
               "uploaded":"2012-09-14T20:03:53Z",
               "license":{"id":4,"name":"CC BY 2.0",
                          "url":"https://creativecommons.org/licenses/by/2.0/"},
               "location":{"latitude":-33.8688,"longitude":151.2093,"accuracy":16}})"_ba;
    QTest::newRow("month, as the service writes it")
        << R"({"datetaken":"2011-06-01 00:00:00","datetakengranularity":"4"})"_ba
        << R"({"taken":"2011-06-01T00:00:00","takenPrecision":"month"})"_ba;
    QTest::newRow("year") << R"({"datetaken":"1987-01-01 00:00:00","datetakengranularity":6})"_ba
                          << R"({"taken":"1987-01-01T00:00:00","takenPrecision":"year"})"_ba;
    QTest::newRow("circa") << R"({"datetaken":"1950-01-01 00:00:00","datetakengranularity":"8"})"_ba
                           << R"({"taken":"1950-01-01T00:00:00","takenPrecision":"circa"})"_ba;
    QTest::newRow("date taken unknown: only the upload's")
        << R"({"datetaken":"2012-09-14 20:03:53","datetakengranularity":"0",
               "datetakenunknown":"1","dateupload":"1347653033"})"_ba
        << R"({"uploaded":"2012-09-14T20:03:53Z"})"_ba;
    QTest::newRow("no place, no licence, no tags")
        << R"({"latitude":0,"longitude":"0","accuracy":"0","tags":"",
               "description":{"_content":""}})"_ba
        << "{}"_ba;
    QTest::newRow("on the equator") << R"({"latitude":"0","longitude":"-78.5","accuracy":"0"})"_ba
                                    << R"({"location":{"latitude":0,"longitude":-78.5}})"_ba;
    QTest::newRow("unreadable values left out")
        << R"({"license":"none","dateupload":"soon","datetaken":"0000-00-00 00:00:00",
               "latitude":"north","longitude":"12.5","accuracy":"x"})"_ba
        << "{}"_ba;
    QTest::newRow("out of this world")
        << R"({"latitude":"91","longitude":"12.5","dateupload":"-5"})"_ba
        << "{}"_ba;
    QTest::newRow("a licence we do not know") << R"({"license":"12"})"_ba
                                              << R"({"license":{"id":12,"name":"unknown"}})"_ba;
    QTest::newRow("tags split on any space") << R"({"tags":" harbour  1950s\tboats "})"_ba
                                             << R"({"tags":["harbour","1950s","boats"]})"_ba;
    QTest::newRow("a description with markup and lines")
        << R"({"description":{"_content":"North wall,<br />before the <b>works</b>.\n\nBy me"}})"_ba
        << R"({"description":"North wall,\nbefore the works.\n\nBy me"})"_ba;
}

void TestItemFacts::recordFields()
{
    QFETCH(QByteArray, photo);
    QFETCH(QByteArray, record);
    QJsonParseError error;
    const QJsonObject entry = QJsonDocument::fromJson(photo, &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QJsonObject written;
    addFactsTo(written, factsOfApiPhoto(entry));
    QCOMPARE(QJsonDocument(written).toJson(QJsonDocument::Compact),
             QJsonDocument::fromJson(record).toJson(QJsonDocument::Compact));
}

// What the record does not carry but the image does: title, owner, tags as a list.
void TestItemFacts::factsForEmbedding()
{
    const ItemFacts facts =
        factsOfApiPhoto(QJsonDocument::fromJson(R"({"title":1950,"ownername":"Example Studio",
                                    "tags":"harbour boats"})"_ba)
                            .object());
    QCOMPARE(facts.title, u"1950"_s);
    QCOMPARE(facts.ownerName, u"Example Studio"_s);
    QCOMPARE(facts.tags, (QStringList{u"harbour"_s, u"boats"_s}));
    QVERIFY(facts.page.isEmpty());
}

QTEST_GUILESS_MAIN(TestItemFacts)
#include "tst_itemfacts.moc"
