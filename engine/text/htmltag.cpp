// SPDX-License-Identifier: MIT
#include "text/htmltag.h"

#include <algorithm>

namespace {

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiAlphanumeric(QChar c)
{
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9');
}

// The named references of the characters addresses, classes and titles are written
// with; those marked a browser also reads without their ";".
struct NamedReference
{
    QStringView name;
    char16_t character;
    bool withoutSemicolon;
};
constexpr NamedReference NamedReferences[] = {
    {u"amp", u'&', true},      {u"lt", u'<', true},      {u"gt", u'>', true},
    {u"quot", u'"', true},     {u"apos", u'\'', false},  {u"nbsp", u'\u00a0', true},
    {u"sol", u'/', false},     {u"equals", u'=', false}, {u"num", u'#', false},
    {u"colon", u':', false},   {u"lpar", u'(', false},   {u"rpar", u')', false},
    {u"quest", u'?', false},   {u"period", u'.', false}, {u"commat", u'@', false},
    {u"percnt", u'%', false},  {u"lowbar", u'_', false}, {u"Tab", u'\t', false},
    {u"NewLine", u'\n', false}};

int digitValue(QChar c, bool hex)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (hex && c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (hex && c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// A numeric reference's character: none of a browser's are NUL, surrogates or past
// Unicode's end.
char32_t numericCharacter(char32_t code)
{
    if (code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return 0xfffd;
    return code;
}

// "&#NN;" or "&#xHH;" at i (the "&"): the text it stands for and the length it takes;
// 0 when it is none.
qsizetype numericReference(QStringView text, qsizetype i, QString &out)
{
    qsizetype at = i + 2;
    const bool hex = at < text.size() && (text.at(at) == u'x' || text.at(at) == u'X');
    if (hex)
        ++at;
    const qsizetype start = at;
    char32_t code = 0;
    for (; at < text.size(); ++at) {
        const int digit = digitValue(text.at(at), hex);
        if (digit < 0)
            break;
        // Past Unicode's end it stays past it, without overflowing.
        code = std::min<char32_t>(code * (hex ? 16 : 10) + char32_t(digit), 0x110000);
    }
    if (at == start)
        return 0;
    if (at < text.size() && text.at(at) == u';')
        ++at;
    const char32_t character = numericCharacter(code);
    out += QString::fromUcs4(&character, 1);
    return at - i;
}

qsizetype namedReference(QStringView text, qsizetype i, QString &out)
{
    const QStringView rest = text.mid(i + 1);
    for (const NamedReference &reference : NamedReferences) {
        if (!rest.startsWith(reference.name))
            continue;
        const qsizetype after = reference.name.size();
        if (after < rest.size() && rest.at(after) == u';') {
            out += QChar(reference.character);
            return after + 2;
        }
        // A browser leaves "&amp=" and "&ampx" in a value as they are.
        const bool followedByNameOrEquals =
            after < rest.size() && (isAsciiAlphanumeric(rest.at(after)) || rest.at(after) == u'=');
        if (reference.withoutSemicolon && !followedByNameOrEquals) {
            out += QChar(reference.character);
            return after + 1;
        }
    }
    return 0;
}

// Reads a tag's parts one after the other; peek() past the end is a NUL.
class Reader
{
public:
    explicit Reader(QStringView text) : m_text(text) {}
    bool atEnd() const { return m_at >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_at); }
    QChar take() { return atEnd() ? QChar() : m_text.at(m_at++); }
    void skipSpaces()
    {
        while (!atEnd() && isSpace(peek()))
            ++m_at;
    }
    // Up to, not including, the first character that ends it; empty when none is left.
    QStringView takeUntil(bool (*ends)(QChar))
    {
        const qsizetype start = m_at;
        while (!atEnd() && !ends(peek()))
            ++m_at;
        return m_text.sliced(start, m_at - start);
    }

private:
    QStringView m_text;
    qsizetype m_at = 0;
};

bool endsName(QChar c)
{
    return isSpace(c) || c == u'/' || c == u'>';
}

bool endsAttributeName(QChar c)
{
    return endsName(c) || c == u'=';
}

bool endsUnquotedValue(QChar c)
{
    return isSpace(c) || c == u'>';
}

} // namespace

HtmlTag HtmlTag::read(QStringView text)
{
    Reader reader(text);
    if (!isAsciiLetter(reader.peek()))
        return {};
    HtmlTag tag;
    const QString name = reader.takeUntil(endsName).toString().toLower();
    for (;;) {
        while (isSpace(reader.peek()) || reader.peek() == u'/')
            reader.take();
        if (reader.atEnd())
            return {};
        if (reader.peek() == u'>')
            break;
        // A name may begin with "=", which a browser takes as part of it.
        QString attributeName = reader.take();
        attributeName += reader.takeUntil(endsAttributeName);
        attributeName = attributeName.toLower();
        reader.skipSpaces();
        QString value;
        if (reader.peek() == u'=') {
            reader.take();
            reader.skipSpaces();
            const QChar quote = reader.peek();
            if (quote == u'"' || quote == u'\'') {
                reader.take();
                const auto endsQuoted = quote == u'"' ? +[](QChar c) { return c == u'"'; }
                                                      : +[](QChar c) { return c == u'\''; };
                value = decoded(reader.takeUntil(endsQuoted));
                if (reader.atEnd())
                    return {};
                reader.take();
            } else {
                value = decoded(reader.takeUntil(endsUnquotedValue));
            }
        }
        // Of an attribute given twice, a browser keeps the first.
        if (!tag.m_attributes.contains(attributeName))
            tag.m_attributes.insert(attributeName, value);
    }
    tag.m_name = name;
    return tag;
}

bool HtmlTag::hasAttribute(QStringView name) const
{
    return m_attributes.contains(name.toString().toLower());
}

QString HtmlTag::attribute(QStringView name) const
{
    return m_attributes.value(name.toString().toLower());
}

bool HtmlTag::listHas(QStringView name, QStringView word, Qt::CaseSensitivity cs) const
{
    const QString list = attribute(name);
    qsizetype at = 0;
    while (at < list.size()) {
        while (at < list.size() && isSpace(list.at(at)))
            ++at;
        const qsizetype start = at;
        while (at < list.size() && !isSpace(list.at(at)))
            ++at;
        if (at > start && QStringView(list).sliced(start, at - start).compare(word, cs) == 0)
            return true;
    }
    return false;
}

QString HtmlTag::decoded(QStringView value)
{
    if (!value.contains(u'&'))
        return value.toString();
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size();) {
        qsizetype taken = 0;
        if (value.at(i) == u'&') {
            taken = i + 1 < value.size() && value.at(i + 1) == u'#'
                        ? numericReference(value, i, out)
                        : namedReference(value, i, out);
        }
        if (taken == 0) {
            out += value.at(i);
            taken = 1;
        }
        i += taken;
    }
    return out;
}
