// SPDX-License-Identifier: MIT
#include "text/retryafter.h"

#include <algorithm>
#include <limits>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The value retryAfterSeconds returns for anything it cannot read.
constexpr int NoValue = -1;

int monthNumber(const QString &name)
{
    static const QStringList months = {
        QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
        QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
        QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    // indexOf gives -1 for an unknown name, so the result is 0, which httpDate refuses. The match
    // is case-sensitive: "jan" also gives 0.
    return int(months.indexOf(name)) + 1;
}

int delaySeconds(const QString &digits)
{
    bool ok = false;
    // toInt fails past the int range ("99999999999"), so such a delay is refused rather than
    // wrapped.
    const int seconds = digits.toInt(&ok);
    return ok ? seconds : NoValue;
}

// A two-digit year of the RFC 850 form: the latest that is not more than 50 years ahead.
int fullYear(int twoDigits, int thisYear)
{
    // The year is first put in thisYear's century, then moved. With 2030, "79" stays 2079 (49
    // ahead), "81" becomes 1981 because 2081 is 51 ahead, and "10" stays 2010. With 2095, "05"
    // becomes 2105.
    const int year = thisYear - thisYear % 100 + twoDigits;
    if (year + 100 <= thisYear + 50)
        return year + 100;
    return year > thisYear + 50 ? year - 100 : year;
}

QDateTime httpDate(const QString &text, int thisYear)
{
    // Day names are checked for their form only: a date's own numbers say when it is.
    static const QRegularExpression imfFixdate(
        QStringLiteral("^(?:Mon|Tue|Wed|Thu|Fri|Sat|Sun), (\\d{2}) ([A-Z][a-z]{2}) (\\d{4}) "
                       "(\\d{2}):(\\d{2}):(\\d{2}) GMT$"));
    static const QRegularExpression rfc850(QStringLiteral(
        "^(?:Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday), (\\d{2})-([A-Z][a-z]{2})-"
        "(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2}) GMT$"));
    static const QRegularExpression asctime(QStringLiteral(
        "^(?:Mon|Tue|Wed|Thu|Fri|Sat|Sun) ([A-Z][a-z]{2}) ([ \\d]\\d) (\\d{2}):(\\d{2}):(\\d{2}) "
        "(\\d{4})$"));
    int year = 0;
    int month = 0;
    int day = 0;
    QStringList clock;
    if (const auto m = imfFixdate.match(text); m.hasMatch()) {
        day = m.captured(1).toInt();
        month = monthNumber(m.captured(2));
        year = m.captured(3).toInt();
        clock = {m.captured(4), m.captured(5), m.captured(6)};
    } else if (const auto m = rfc850.match(text); m.hasMatch()) {
        day = m.captured(1).toInt();
        month = monthNumber(m.captured(2));
        year = fullYear(m.captured(3).toInt(), thisYear);
        clock = {m.captured(4), m.captured(5), m.captured(6)};
    } else if (const auto m = asctime.match(text); m.hasMatch()) {
        month = monthNumber(m.captured(1));
        // asctime pads a one-digit day with a space (" 6"), so the capture is trimmed before
        // toInt.
        day = m.captured(2).trimmed().toInt();
        clock = {m.captured(3), m.captured(4), m.captured(5)};
        year = m.captured(6).toInt();
    } else {
        return {};
    }
    // A leap second (":60") is allowed by the grammar; it is the next second's start.
    const int second = clock.at(2).toInt();
    const QDate date(year, month, day);
    const QTime time(clock.at(0).toInt(), clock.at(1).toInt(), qMin(second, 59));
    // Month 0 stands for a name monthNumber did not know; QDate also refuses days such as 30 Feb.
    if (month == 0 || !date.isValid() || !time.isValid() || second > 60)
        return {};
    return QDateTime(date, time, Qt::UTC).addSecs(second == 60 ? 1 : 0);
}

} // namespace

int retryAfterSeconds(const QByteArray &value, const QDateTime &now)
{
    // Latin-1 maps each byte to one character, so no byte of the header is lost or made invalid.
    const QString text = QString::fromLatin1(value.trimmed());
    static const QRegularExpression digitsOnly(QStringLiteral("^\\d+$"));
    // Only bare digits count as a delay. A sign, fraction or inner space falls through to
    // httpDate, fails there and gives -1.
    if (digitsOnly.match(text).hasMatch())
        return delaySeconds(text);
    // The year is taken in UTC, the zone every accepted date is in, for the two-digit year rule.
    const QDateTime when = httpDate(text, now.toUTC().date().year());
    if (!when.isValid())
        return NoValue;
    const qint64 seconds = now.secsTo(when);
    // A date gone by gives a negative count, clamped to 0; one beyond int's range is clamped to
    // its maximum.
    return int(std::clamp<qint64>(seconds, 0, std::numeric_limits<int>::max()));
}
