// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

// One start tag of a page, read as a browser reads it: names in any case, values in
// double quotes, single quotes or none, attributes in any order with any whitespace
// between them, character references in values decoded.
class HtmlTag
{
public:
    // Reads the tag the text begins with, its "<" already gone: "a href='/x' class=b>...".
    // What follows the tag's ">" is ignored. Text that begins no tag, or whose tag does
    // not end, reads as no tag: a browser drops a tag cut short.
    static HtmlTag read(QStringView text);

    bool isValid() const { return !m_name.isEmpty(); }
    // In lower case; empty for no tag.
    QString name() const { return m_name; }
    bool hasAttribute(QStringView name) const;
    // The value of the attribute of that name, in any case; empty when it has none. Of
    // an attribute given twice, the first counts.
    QString attribute(QStringView name) const;
    // Whether the attribute, a list of words separated by whitespace (class, rel), holds
    // the word.
    bool listHas(QStringView name, QStringView word,
                 Qt::CaseSensitivity cs = Qt::CaseSensitive) const;

    // An attribute value's character references ("&amp;", "&#39;", "&#x2F;") decoded.
    static QString decoded(QStringView value);

private:
    QString m_name;
    // By name in lower case.
    QHash<QString, QString> m_attributes;
};
