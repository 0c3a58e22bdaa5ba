// SPDX-License-Identifier: MIT
#include "text/textfields.h"

// Counts separators without splitting the text, so "a\rb\r" with "\r" gives 2 + 1 = 3 fields, the
// last one empty, and with an empty separator any non-empty text is a single field.
int CountFields(const QString &text, const QString &separator)
{
    if (text.isEmpty())
        return 0;
    if (separator.isEmpty())
        return 1;
    return int(text.count(separator)) + 1;
}

QString NthField(const QString &text, const QString &separator, int n)
{
    if (n < 1 || text.isEmpty())
        return {};
    if (separator.isEmpty())
        return n == 1 ? text : QString();
    // Skips n - 1 separators from the start. For "a\rb\rc" and n = 3, start moves to 2 and then to
    // 4, and no separator follows, so the field is "c". If the text runs out of separators first,
    // the field is empty.
    qsizetype start = 0;
    for (int field = 1; field < n; ++field) {
        const qsizetype next = text.indexOf(separator, start);
        if (next < 0)
            return {};
        start = next + separator.size();
    }
    const qsizetype end = text.indexOf(separator, start);
    // With no separator after it, the field runs to the end of the text.
    return text.mid(start, end < 0 ? -1 : end - start);
}

QString Replace(const QString &text, const QString &search, const QString &replacement)
{
    if (search.isEmpty())
        return text;
    const qsizetype at = text.indexOf(search);
    if (at < 0)
        return text;
    QString result = text;
    return result.replace(at, search.size(), replacement);
}

QString ReplaceAll(const QString &text, const QString &search, const QString &replacement)
{
    if (search.isEmpty())
        return text;
    QString result = text;
    return result.replace(search, replacement);
}

int Len(const QString &text)
{
    return int(text.size());
}

QString Str(qint64 number)
{
    return QString::number(number);
}

// Scans an optional sign, then ASCII digits, then a fraction only when a digit follows the dot,
// and converts just that prefix. So "-3.5kg" reads -3.5, "12.x" reads 12, and "+" or "abc" reads
// 0.
double Val(const QString &text)
{
    qsizetype end = 0;
    const auto digitAt = [&](qsizetype i) {
        return i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128;
    };
    if (end < text.size() && (text.at(end) == u'-' || text.at(end) == u'+'))
        ++end;
    const qsizetype digitsStart = end;
    while (digitAt(end))
        ++end;
    if (end < text.size() && text.at(end) == u'.' && digitAt(end + 1)) {
        ++end;
        while (digitAt(end))
            ++end;
    }
    if (end == digitsStart)
        return 0;
    return text.left(end).toDouble();
}

// Empty text gives no fields at all, matching CountFields, where QString::split would give one
// empty field.
QStringList Fields(const QString &text, const QString &separator)
{
    if (text.isEmpty())
        return {};
    if (separator.isEmpty())
        return {text};
    return text.split(separator);
}
