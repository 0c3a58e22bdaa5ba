// SPDX-License-Identifier: MIT
#include "text/outsidetext.h"

#include <QStringView>

namespace OutsideText {

namespace {

// Tab, line feed, vertical tab, form feed, carriage return, NEL and the two separators are the
// steering characters that part words, so plain turns them into a space instead of dropping them.
bool breaksWords(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Each UTF-8 byte becomes "%" and two upper-case hex digits: ESC (0x1B) gives "%1B", and U+2028
// gives "%E2%80%A8".
QString percentEncoded(char32_t c)
{
    QString encoded;
    const QByteArray bytes = QString::fromUcs4(&c, 1).toUtf8();
    for (const char byte : bytes)
        encoded += u'%' + QString::number(quint8(byte), 16).toUpper().rightJustified(2, u'0');
    return encoded;
}

// Calls keep(piece) or drop(c) for each character of the text, whole code points at a
// time (piece holds its one or two UTF-16 units).
template <typename Keep, typename Drop> void walk(const QString &text, Keep keep, Drop drop)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        // A high surrogate with no low one after it is taken as a unit of its own, so a broken
        // pair is kept and nothing past the end is read.
        const bool pair = text.at(at).isHighSurrogate() && at + 1 < text.size() &&
                          text.at(at + 1).isLowSurrogate();
        const char32_t c =
            pair ? QChar::surrogateToUcs4(text.at(at), text.at(at + 1)) : text.at(at).unicode();
        if (isSteering(c))
            drop(c);
        else
            keep(QStringView(text).mid(at, pair ? 2 : 1));
        // Skips the low half so it is not read a second time as a character of its own.
        if (pair)
            ++at;
    }
}

} // namespace

bool isSteering(char32_t c)
{
    // Below 0x20 covers tab and line feed too; 0x7F to 0x9F covers DEL and the C1 controls.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

QString address(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    walk(
        text, [&](QStringView piece) { shown += piece; },
        [&](char32_t c) { shown += percentEncoded(c); });
    return shown;
}

QString plain(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    walk(
        text, [&](QStringView piece) { shown += piece; },
        [&](char32_t c) {
            // A run of breaks gives one space ("a\r\nb" gives "a b"), and none is added after a
            // space already there; other steering characters leave no trace.
            if (breaksWords(c) && !shown.endsWith(u' '))
                shown += u' ';
        });
    return shown;
}

} // namespace OutsideText
