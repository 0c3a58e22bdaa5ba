// SPDX-License-Identifier: MIT
#include "metadata/apifacts.h"

#include "metadata/licences.h"
#include "metadata/plaintext.h"

#include <cmath>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

namespace {

// A number given as a number or as a string ("14", " 37.79 "); nullopt for anything
// else, NaN and infinities included.
std::optional<double> numberOf(const QJsonValue &value)
{
    // Strings are trimmed before parsing, so " 37.79 " gives 37.79, while "abc", booleans, null
    // and objects give nullopt.
    double number = 0;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<int> wholeNumberOf(const QJsonValue &value)
{
    const std::optional<double> number = numberOf(value);
    // Fractions and magnitudes above 1e9 are refused, so the int cast cannot overflow: "4" gives
    // 4, and 4.5 or 3e10 give nullopt.
    if (!number || *number != std::floor(*number) || std::fabs(*number) > 1e9)
        return std::nullopt;
    return int(*number);
}

// A title made only of digits may arrive as a number.
QString textOf(const QJsonValue &value)
{
    // The shortest form keeps a numeric title such as 2012 reading "2012", with no trailing
    // decimals.
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return value.toString();
}

QString descriptionOf(const QJsonValue &value)
{
    // The description comes either as an object holding "_content" or as a bare string; both pass
    // through plainTextOfHtml.
    if (value.isObject())
        return plainTextOfHtml(value.toObject().value(QStringLiteral("_content")).toString());
    return plainTextOfHtml(value.toString());
}

QStringList tagsOf(const QJsonValue &value)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    // Runs of any whitespace separate tags and empty pieces are skipped, so a missing or blank
    // value gives an empty list.
    return value.toString().split(whitespace, Qt::SkipEmptyParts);
}

TakenPrecision precisionOf(const QJsonValue &granularity)
{
    // A missing or unreadable granularity becomes 0 and falls to Second, as does any number other
    // than 4, 6 or 8.
    switch (wholeNumberOf(granularity).value_or(0)) {
    case 4:
        return TakenPrecision::Month;
    case 6:
        return TakenPrecision::Year;
    case 8:
        return TakenPrecision::Circa;
    default:
        return TakenPrecision::Second;
    }
}

// "2012-09-14 13:02:57" -> "2012-09-14T13:02:57". Date and time are read apart so that
// no time zone, and no daylight-saving gap of this machine's, touches a camera's clock.
QString takenOf(const QJsonValue &value)
{
    const QString text = value.toString().trimmed();
    // A text with no space, such as a bare date, is refused. "2012-09-14 13:02:57" splits at index
    // 10 into its date and time.
    const qsizetype space = text.indexOf(u' ');
    if (space < 0)
        return {};
    const QDate date = QDate::fromString(text.left(space), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(space + 1), QStringLiteral("HH:mm:ss"));
    // Year 0 and negative years are refused, along with impossible dates or times such as
    // "2012-02-30" or "25:00:00".
    if (!date.isValid() || !time.isValid() || date.year() < 1)
        return {};
    return date.toString(Qt::ISODate) + u'T' + time.toString(Qt::ISODate);
}

QString uploadedOf(const QJsonValue &value)
{
    const std::optional<double> seconds = numberOf(value);
    // The cast to qint64 drops any fraction of a second, and zero or negative values are refused.
    if (!seconds || *seconds <= 0 || *seconds > 253402300799.0) // up to the year 9999
        return {};
    return QDateTime::fromSecsSinceEpoch(qint64(*seconds), Qt::UTC).toString(Qt::ISODate);
}

std::optional<Place> placeOf(const QJsonObject &photo)
{
    const std::optional<double> latitude = numberOf(photo.value(QStringLiteral("latitude")));
    const std::optional<double> longitude = numberOf(photo.value(QStringLiteral("longitude")));
    // A position of exactly 0,0 is treated as no position at all, and so is any coordinate out of
    // range.
    if (!latitude || !longitude || (*latitude == 0 && *longitude == 0))
        return std::nullopt;
    if (std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180)
        return std::nullopt;
    // A negative, fractional or missing accuracy is stored as 0.
    const int accuracy = wholeNumberOf(photo.value(QStringLiteral("accuracy"))).value_or(0);
    return Place{*latitude, *longitude, accuracy > 0 ? accuracy : 0};
}

} // namespace

ItemFacts factsOfApiPhoto(const QJsonObject &photo)
{
    ItemFacts facts;
    facts.title = textOf(photo.value(QStringLiteral("title")));
    facts.description = descriptionOf(photo.value(QStringLiteral("description")));
    facts.tags = tagsOf(photo.value(QStringLiteral("tags")));
    facts.ownerName = photo.value(QStringLiteral("ownername")).toString();
    // A licence is set only when the value is a whole number; otherwise the field stays unset.
    if (const std::optional<int> licence = wholeNumberOf(photo.value(QStringLiteral("license"))))
        facts.licence = licenceOf(*licence);
    // Only a datetakenunknown of exactly 1 skips the taken date and its precision. A missing flag
    // reads as 0, so the date is still used.
    if (wholeNumberOf(photo.value(QStringLiteral("datetakenunknown"))).value_or(0) != 1) {
        facts.taken = takenOf(photo.value(QStringLiteral("datetaken")));
        facts.takenPrecision = precisionOf(photo.value(QStringLiteral("datetakengranularity")));
    }
    facts.uploaded = uploadedOf(photo.value(QStringLiteral("dateupload")));
    facts.place = placeOf(photo);
    return facts;
}
