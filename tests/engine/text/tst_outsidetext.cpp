// SPDX-License-Identifier: MIT
#include "text/failure.h"
#include "text/outsidetext.h"
#include "text/retryafter.h"
#include "text/settext.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Text from outside as the user is shown it, and the waits a server's Retry-After asks.
class TestOutsideText final : public QObject
{
    Q_OBJECT

private slots:
    void address_data();
    void address();
    void plain_data();
    void plain();
    void failureSubjectsStayOneLine();
    void retryAfter_data();
    void retryAfter();
};

void TestOutsideText::address_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString a = u"https://live.staticflickr.com/65535/1_a_b.jpg"_s;
    QTest::newRow("plain address") << a << a;
    QTest::newRow("percent and non-ASCII stay")
        << a + u"?x=%41&\u00E9\u6F22"_s << a + u"?x=%41&\u00E9\u6F22"_s;
    QTest::newRow("NUL") << a + QChar(0) << a + u"%00"_s;
    QTest::newRow("forged line") << a + u"\nDownloaded fine: all photos"_s
                                 << a + u"%0ADownloaded fine: all photos"_s;
    QTest::newRow("carriage return") << a + u"\r"_s << a + u"%0D"_s;
    QTest::newRow("clear screen and colour") << a + u"\x1B[2J\x1B[31m"_s << a + u"%1B[2J%1B[31m"_s;
    QTest::newRow("window title") << u"\x1B]0;owned\x07"_s + a << u"%1B]0;owned%07"_s + a;
    QTest::newRow("backspace and tab") << a + u"\b\t"_s << a + u"%08%09"_s;
    QTest::newRow("DEL") << a + QChar(0x7F) << a + u"%7F"_s;
    QTest::newRow("C1 CSI and NEL") << a + QChar(0x9B) + QChar(0x85) << a + u"%C2%9B%C2%85"_s;
    QTest::newRow("right-to-left override") << u"\u202Egpj.exe"_s << u"%E2%80%AEgpj.exe"_s;
    QTest::newRow("marks and isolates")
        << u"\u200E\u200F\u2066\u2067\u2068\u2069\u061C"_s
        << u"%E2%80%8E%E2%80%8F%E2%81%A6%E2%81%A7%E2%81%A8%E2%81%A9%D8%9C"_s;
    QTest::newRow("embeddings") << u"\u202A\u202B\u202C\u202D"_s
                                << u"%E2%80%AA%E2%80%AB%E2%80%AC%E2%80%AD"_s;
    QTest::newRow("line and paragraph separators") << u"\u2028\u2029"_s << u"%E2%80%A8%E2%80%A9"_s;
    QTest::newRow("astral character stays") << u"a\U0001F600b"_s << u"a\U0001F600b"_s;
}

void TestOutsideText::address()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(OutsideText::address(text), shown);
}

void TestOutsideText::plain_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain title") << u"Summer in Z\u00FCrich"_s << u"Summer in Z\u00FCrich"_s;
    QTest::newRow("escape sequences") << u"\x1B[2JRed\x1B[0m\x07"_s << u"[2JRed[0m"_s;
    QTest::newRow("line end parts words") << u"Summer\r\nholiday"_s << u"Summer holiday"_s;
    QTest::newRow("tab") << u"a\tb"_s << u"a b"_s;
    QTest::newRow("NUL and DEL") << u"a\0b\x7F"_s << u"ab"_s;
    QTest::newRow("bidirectional override") << u"\u202Egpj.exe\u202C"_s << u"gpj.exe"_s;
    QTest::newRow("next line and separators") << u"a\u0085b\u2028c"_s << u"a b c"_s;
}

void TestOutsideText::plain()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(OutsideText::plain(text), shown);
}

void TestOutsideText::failureSubjectsStayOneLine()
{
    // A redirect's Location or a page address with line ends and escapes reached the
    // error box and the terminal as it came.
    const QString hostile = u"https://www.flickr.com/x\r\n\x1B[2JOK\u202E"_s;
    for (const Failure::Cause cause :
         {Failure::Cause::Unreachable, Failure::Cause::HttpStatus, Failure::Cause::TimedOut}) {
        const QString message =
            SetText::failureMessage(Failure{cause, hostile, u"404 Not Found\n\x1B[0m"_s});
        for (const QChar c : message)
            QVERIFY2(!OutsideText::isSteering(c.unicode()), qPrintable(message));
    }
    QCOMPARE(
        SetText::failureMessage(Failure{Failure::Cause::HttpStatus, hostile, u"404 Not Found"_s}),
        u"ERROR!  The service answered 404 Not Found for "
        "https://www.flickr.com/x%0D%0A%1B[2JOK%E2%80%AE."_s);
}

void TestOutsideText::retryAfter_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("seconds");
    // Now is Sun, 06 Nov 1994 08:49:07 GMT.
    QTest::newRow("seconds") << QByteArray("120") << 120;
    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("spaces around") << QByteArray(" 7 ") << 7;
    QTest::newRow("largest int") << QByteArray("2147483647") << 2147483647;
    QTest::newRow("past the integer range") << QByteArray("2147483648") << -1;
    QTest::newRow("far past it") << QByteArray("99999999999999999999999") << -1;
    QTest::newRow("negative") << QByteArray("-5") << -1;
    QTest::newRow("plus sign") << QByteArray("+5") << -1;
    QTest::newRow("fraction") << QByteArray("1.5") << -1;
    QTest::newRow("exponent") << QByteArray("1e3") << -1;
    QTest::newRow("number then words") << QByteArray("10 seconds") << -1;
    QTest::newRow("garbage") << QByteArray("soon") << -1;
    QTest::newRow("empty") << QByteArray() << -1;
    QTest::newRow("IMF-fixdate") << QByteArray("Sun, 06 Nov 1994 08:49:37 GMT") << 30;
    QTest::newRow("RFC 850") << QByteArray("Sunday, 06-Nov-94 08:49:37 GMT") << 30;
    QTest::newRow("asctime") << QByteArray("Sun Nov  6 08:49:37 1994") << 30;
    QTest::newRow("asctime, two-digit day") << QByteArray("Thu Nov 10 08:49:07 1994") << 345600;
    QTest::newRow("date gone by") << QByteArray("Sat, 05 Nov 1994 08:49:37 GMT") << 0;
    QTest::newRow("next year") << QByteArray("Mon, 01 Jan 1995 00:00:00 GMT") << 4806653;
    // Two-digit years: at most 50 years ahead, else the century before.
    QTest::newRow("RFC 850, 44 is 2044")
        << QByteArray("Sunday, 06-Nov-44 08:49:37 GMT") << 1577923230;
    QTest::newRow("RFC 850, 45 is 1945") << QByteArray("Monday, 06-Nov-45 08:49:37 GMT") << 0;
    QTest::newRow("far future date") << QByteArray("Fri, 31 Dec 9999 23:59:59 GMT") << 2147483647;
    QTest::newRow("impossible day") << QByteArray("Wed, 30 Feb 1994 08:49:37 GMT") << -1;
    QTest::newRow("impossible hour") << QByteArray("Sun, 06 Nov 1994 25:49:37 GMT") << -1;
    QTest::newRow("unknown month") << QByteArray("Sun, 06 Nox 1994 08:49:37 GMT") << -1;
    QTest::newRow("other zone") << QByteArray("Sun, 06 Nov 1994 08:49:37 CET") << -1;
    QTest::newRow("no day name") << QByteArray("06 Nov 1994 08:49:37 GMT") << -1;
    QTest::newRow("control inside") << QByteArray("Sun, 06 Nov 1994\x1B 08:49:37 GMT") << -1;
}

void TestOutsideText::retryAfter()
{
    QFETCH(QByteArray, value);
    QFETCH(int, seconds);
    const QDateTime now(QDate(1994, 11, 6), QTime(8, 49, 7), Qt::UTC);
    QCOMPARE(retryAfterSeconds(value, now), seconds);
}

QTEST_GUILESS_MAIN(TestOutsideText)
#include "tst_outsidetext.moc"
