// SPDX-License-Identifier: MIT
#include "metadata/plaintext.h"

#include "metadata/htmlentities.h"

#include <QStringList>

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(QChar c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Elements whose start and end a browser shows on a line of their own.
bool isBlock(const QString &tag)
{
    static const QStringList blocks = {
        QStringLiteral("p"),          QStringLiteral("div"),   QStringLiteral("blockquote"),
        QStringLiteral("li"),         QStringLiteral("ul"),    QStringLiteral("ol"),
        QStringLiteral("pre"),        QStringLiteral("table"), QStringLiteral("tr"),
        QStringLiteral("h1"),         QStringLiteral("h2"),    QStringLiteral("h3"),
        QStringLiteral("h4"),         QStringLiteral("h5"),    QStringLiteral("h6"),
        QStringLiteral("hr"),         QStringLiteral("dd"),    QStringLiteral("dt"),
        QStringLiteral("figcaption"),
    };
    return blocks.contains(tag);
}

// Elements whose content a browser does not show as text.
bool hidesContent(const QString &tag)
{
    return tag == u"script" || tag == u"style";
}

// &#128; to &#159; as browsers read them: the Windows-1252 characters that old editors
// wrote by their byte values (&#146; for a right quote).
constexpr char32_t Windows1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Numeric references as browsers read them: a missing ";" is forgiven, and what names
// no character (0, a surrogate, beyond Unicode) becomes U+FFFD.
char32_t numericCharacter(QStringView digits, int base)
{
    while (digits.size() > 1 && digits.front() == u'0')
        digits = digits.sliced(1);
    bool ok = false;
    const qulonglong value = digits.size() > 8 ? 0x110000 : digits.toULongLong(&ok, base);
    if (!ok || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return ReplacementCharacter;
    if (value >= 0x80 && value <= 0x9F)
        return Windows1252[value - 0x80];
    return char32_t(value);
}

// Reads the reference starting at text[at] == '&'; returns how many characters it
// takes, 0 when it is no reference (the '&' is then plain text).
qsizetype readReference(QStringView text, qsizetype at, char32_t &character)
{
    qsizetype end = at + 1;
    if (end < text.size() && text[end] == u'#') {
        ++end;
        int base = 10;
        if (end < text.size() && (text[end] == u'x' || text[end] == u'X')) {
            base = 16;
            ++end;
        }
        const qsizetype digitsStart = end;
        while (end < text.size() && (base == 16 ? isHexDigit(text[end]) : isAsciiDigit(text[end])))
            ++end;
        if (end == digitsStart)
            return 0;
        character = numericCharacter(text.sliced(digitsStart, end - digitsStart), base);
        if (end < text.size() && text[end] == u';')
            ++end;
        return end - at;
    }
    while (end < text.size() && (isAsciiLetter(text[end]) || isAsciiDigit(text[end])))
        ++end;
    if (end == at + 1 || end >= text.size() || text[end] != u';')
        return 0;
    character = namedCharacter(text.sliced(at + 1, end - at - 1));
    return character == 0 ? 0 : end + 1 - at;
}

// Where the tag that opens at text[at] == '<' ends (just past its '>'), skipping '>'
// inside quoted attribute values; -1 when it never ends.
qsizetype tagEnd(QStringView text, qsizetype at)
{
    if (text.sliced(at).startsWith(u"<!--")) {
        const qsizetype close = text.indexOf(u"-->", at + 4);
        return close < 0 ? -1 : close + 3;
    }
    QChar quote;
    for (qsizetype i = at + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            return i + 1;
        }
    }
    return -1;
}

// The lower-case element name of a tag "<name ...>" or "</name ...>"; empty for
// comments and declarations.
QString tagName(QStringView tag)
{
    qsizetype start = 1;
    if (start < tag.size() && tag[start] == u'/')
        ++start;
    qsizetype end = start;
    while (end < tag.size() && (isAsciiLetter(tag[end]) || isAsciiDigit(tag[end])))
        ++end;
    return tag.sliced(start, end - start).toString().toLower();
}

bool opensTag(QStringView text, qsizetype at)
{
    if (at + 1 >= text.size())
        return false;
    const QChar next = text[at + 1];
    return isAsciiLetter(next) || next == u'/' || next == u'!' || next == u'?';
}

void appendLineBreak(QString &out)
{
    if (!out.isEmpty() && !out.endsWith(u'\n'))
        out += u'\n';
}

// Tags out, references decoded, breaks and blocks as "\n"; nothing else changed yet.
QString textOfMarkup(QStringView html)
{
    QString out;
    out.reserve(html.size());
    QString hiddenUntil; // the end tag that closes a script's or style's content
    qsizetype at = 0;
    while (at < html.size()) {
        const QChar c = html[at];
        if (c == u'<' && opensTag(html, at)) {
            const qsizetype end = tagEnd(html, at);
            if (end < 0)
                break; // a browser drops a tag the text ends inside of
            const QStringView tag = html.sliced(at, end - at);
            const QString name = tagName(tag);
            const bool closing = tag.startsWith(u"</");
            at = end;
            if (!hiddenUntil.isEmpty()) {
                if (closing && name == hiddenUntil)
                    hiddenUntil.clear();
            } else if (!closing && hidesContent(name)) {
                hiddenUntil = name;
            } else if (name == u"br") {
                out += u'\n';
            } else if (isBlock(name)) {
                appendLineBreak(out);
            }
            continue;
        }
        if (!hiddenUntil.isEmpty()) {
            ++at;
            continue;
        }
        char32_t character = 0;
        const qsizetype taken = c == u'&' ? readReference(html, at, character) : 0;
        if (taken > 0) {
            out += QString::fromUcs4(&character, 1);
            at += taken;
        } else {
            out += c;
            ++at;
        }
    }
    return out;
}

bool isRemovedControl(char16_t c)
{
    return (c < 0x20 && c != u'\n') || (c >= 0x7F && c <= 0x9F);
}

} // namespace

QString plainTextOfHtml(const QString &html)
{
    QString text = textOfMarkup(html);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(u'\t', u' ');
    text.replace(QChar(0xA0), u' ');
    text.removeIf([](QChar c) { return isRemovedControl(c.unicode()); });
    return text.trimmed();
}
