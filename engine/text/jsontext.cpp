// SPDX-License-Identifier: MIT
#include "text/jsontext.h"

#include <algorithm>

namespace {

void appendEscape(QString &out, char16_t unit)
{
    static const char Hex[] = "0123456789abcdef";
    out += QStringLiteral("\\u");
    for (int shift = 12; shift >= 0; shift -= 4)
        out += QLatin1Char(Hex[(unit >> shift) & 0xf]);
}

// Quote, backslash, control characters, DEL and U+2028/U+2029 are escaped; every other unit,
// surrogates included, is copied as it is.
bool needsEscape(char16_t unit)
{
    return unit == u'"' || unit == u'\\' || unit < 0x20 || unit == 0x7f || unit == 0x2028 ||
           unit == 0x2029;
}

} // namespace

QByteArray JsonObjectText::quoted(const QString &text)
{
    // Most texts need no escape: written as they are, without a second copy.
    if (std::none_of(text.cbegin(), text.cend(),
                     [](QChar c) { return needsEscape(c.unicode()); })) {
        QByteArray plain = text.toUtf8();
        plain.prepend('"');
        plain.append('"');
        return plain;
    }
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == u'"' || unit == u'\\') {
            out += u'\\';
            out += c;
        } else if (needsEscape(unit)) {
            appendEscape(out, unit);
        } else {
            out += c;
        }
    }
    out += u'"';
    // A lone surrogate cannot be UTF-8; toUtf8 writes it as a replacement character.
    return out.toUtf8();
}

JsonObjectText &JsonObjectText::add(QLatin1StringView key, const QString &value)
{
    return addJson(key, quoted(value));
}

JsonObjectText &JsonObjectText::add(QLatin1StringView key, qint64 value)
{
    return addJson(key, QByteArray::number(value));
}

// The json text is appended unchecked, so it must already be one JSON value; returning *this lets
// calls chain.
JsonObjectText &JsonObjectText::addJson(QLatin1StringView key, const QByteArray &json)
{
    if (!m_fields.isEmpty())
        m_fields += ", ";
    m_fields += quoted(QString(key)) + ": " + json;
    return *this;
}

QByteArray JsonObjectText::text() const
{
    // With no field added this gives {}.
    return '{' + m_fields + '}';
}
