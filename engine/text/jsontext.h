// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// A JSON object written field by field, in the order a reader of the file expects
// rather than the sorted order QJsonObject keeps. Strings are escaped as JSON requires
// and a little more: every control character, and the line separators U+2028 and U+2029
// that JavaScript reads as line ends, as \u escapes, so that no byte of a title a page
// gave can break a line or the file.
class JsonObjectText final
{
public:
    JsonObjectText &add(QLatin1StringView key, const QString &value);
    JsonObjectText &add(QLatin1StringView key, qint64 value);
    // A value already written as JSON: an object, an array.
    JsonObjectText &addJson(QLatin1StringView key, const QByteArray &json);

    // "{...}", on one line; "{}" when nothing was added.
    QByteArray text() const;
    bool isEmpty() const { return m_fields.isEmpty(); }

    // The text as a JSON string, quotes included, in UTF-8.
    static QByteArray quoted(const QString &text);

private:
    QByteArray m_fields;
};
