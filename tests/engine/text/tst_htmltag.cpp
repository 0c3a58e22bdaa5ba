// SPDX-License-Identifier: MIT
#include "text/htmltag.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Start tags read as a browser reads them.
class TestHtmlTag final : public QObject
{
    Q_OBJECT

private slots:
    void attributes_data();
    void attributes();
    void lists_data();
    void lists();
    void references_data();
    void references();
};

void TestHtmlTag::attributes_data()
{
    // The text after "<", the tag's name, and the value of its href ("-" when absent).
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("href");
    const QString link = u"/photos/a/1/in/album-2"_s;
    QTest::newRow("double quotes")
        << u"a class=\"photo-link\" href=\"/photos/a/1/in/album-2\">"_s << u"a"_s << link;
    QTest::newRow("single quotes")
        << u"a class='photo-link' href='/photos/a/1/in/album-2'>"_s << u"a"_s << link;
    QTest::newRow("no quotes") << u"a class=photo-link href=/photos/a/1/in/album-2>"_s << u"a"_s
                               << link;
    QTest::newRow("spaces around =, over lines")
        << u"a\n\tclass = \"photo-link\"\r\n  href\n=\n'/photos/a/1/in/album-2'\n>"_s << u"a"_s
        << link;
    QTest::newRow("upper case") << u"A CLASS=\"photo-link\" HREF=\"/photos/a/1/in/album-2\">"_s
                                << u"a"_s << link;
    QTest::newRow("quotes of the other kind inside")
        << u"a title=\"it's\" href='/photos/a/1/in/album-2' data-x='say \"hi\"'>"_s << u"a"_s
        << link;
    QTest::newRow("\">\" inside a value")
        << u"a title=\"a > b\" href=/photos/a/1/in/album-2>"_s << u"a"_s << link;
    QTest::newRow("no space between attributes")
        << u"a class=\"photo-link\"href=\"/photos/a/1/in/album-2\">"_s << u"a"_s << link;
    QTest::newRow("self-closing") << u"link rel=canonical href=/photos/a/1/in/album-2/>"_s
                                  << u"link"_s << link + u'/';
    QTest::newRow("self-closing, spaced")
        << u"link rel=canonical href=\"/photos/a/1/in/album-2\" />"_s << u"link"_s << link;
    QTest::newRow("first of two") << u"a href=\"/photos/a/1/in/album-2\" HREF=\"/evil\">"_s
                                  << u"a"_s << link;
    QTest::newRow("references in a value")
        << u"a href='/photos/a/1/in/album-2?b=1&amp;c=&#34;'>"_s << u"a"_s << link + u"?b=1&c=\""_s;
    QTest::newRow("empty value") << u"a href=\"\" class=x>"_s << u"a"_s << QString();
    QTest::newRow("attribute without a value")
        << u"a hidden href=/photos/a/1/in/album-2>"_s << u"a"_s << link;
    QTest::newRow("text after the tag")
        << u"a href=/photos/a/1/in/album-2><span>2</span>"_s << u"a"_s << link;
    QTest::newRow("name ends at /") << u"img/src=x>"_s << u"img"_s << u"-"_s;
    QTest::newRow("no attributes") << u"div>"_s << u"div"_s << u"-"_s;
    // A tag cut short is dropped, as a browser drops one the page ends inside.
    QTest::newRow("no >") << u"a href=\"/photos/a/1/in/album-2\""_s << QString() << u"-"_s;
    QTest::newRow("quote not closed")
        << u"a href=\"/photos/a/1/in/album-2> <b>"_s << QString() << u"-"_s;
    QTest::newRow("not a tag") << u" a href=x>"_s << QString() << u"-"_s;
    QTest::newRow("end tag") << u"/a>"_s << QString() << u"-"_s;
    QTest::newRow("empty") << QString() << QString() << u"-"_s;
}

void TestHtmlTag::attributes()
{
    QFETCH(QString, text);
    QFETCH(QString, href);
    const HtmlTag tag = HtmlTag::read(text);
    QTEST(tag.name(), "name");
    QCOMPARE(tag.isValid(), !tag.name().isEmpty());
    QCOMPARE(tag.hasAttribute(u"href"_s), href != u"-"_s);
    QCOMPARE(tag.attribute(u"HREF"_s), href == u"-"_s ? QString() : href);
}

void TestHtmlTag::lists_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("photoLink");
    QTest::addColumn<bool>("canonical");
    QTest::newRow("one word") << u"a class=photo-link rel=canonical>"_s << true << true;
    QTest::newRow("among others, any whitespace")
        << u"a class=\"overlay\tphoto-link  is-focusable\" rel='alternate canonical'>"_s << true
        << true;
    // Class names are matched as written; rel's words in any case.
    QTest::newRow("case") << u"a class=Photo-Link rel=CANONICAL>"_s << false << true;
    QTest::newRow("part of a word") << u"a class=photo-links rel=noncanonical>"_s << false << false;
    QTest::newRow("absent") << u"a href=photo-link>"_s << false << false;
}

void TestHtmlTag::lists()
{
    QFETCH(QString, text);
    const HtmlTag tag = HtmlTag::read(text);
    QTEST(tag.listHas(u"class"_s, u"photo-link"_s), "photoLink");
    QTEST(tag.listHas(u"rel"_s, u"canonical"_s, Qt::CaseInsensitive), "canonical");
}

void TestHtmlTag::references_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("none") << u"/photos/a?b=1"_s << u"/photos/a?b=1"_s;
    QTest::newRow("&amp; in a query") << u"/a?b=1&amp;c=2"_s << u"/a?b=1&c=2"_s;
    QTest::newRow("quotes") << u"&quot;x&quot; &apos;y&#39;"_s << u"\"x\" 'y'"_s;
    QTest::newRow("numeric") << u"&#47;&#x2F;&#X2f;&#38"_s << u"///&"_s;
    QTest::newRow("beyond the basic plane") << u"&#x1F600;"_s << u"\U0001F600"_s;
    QTest::newRow("not characters")
        << u"&#0;&#xD800;&#x110000;&#99999999999999999999;"_s << u"\uFFFD\uFFFD\uFFFD\uFFFD"_s;
    QTest::newRow("without ;") << u"a&amp b&lt"_s << u"a& b<"_s;
    // A browser leaves these as they are.
    QTest::newRow("name or = after one without ;")
        << u"?a=1&ampb=2&amp=3"_s << u"?a=1&ampb=2&amp=3"_s;
    QTest::newRow("unknown") << u"&bogus; & &#; &#x;"_s << u"&bogus; & &#; &#x;"_s;
}

void TestHtmlTag::references()
{
    QFETCH(QString, value);
    QTEST(HtmlTag::decoded(value), "decoded");
}

QTEST_GUILESS_MAIN(TestHtmlTag)
#include "tst_htmltag.moc"
