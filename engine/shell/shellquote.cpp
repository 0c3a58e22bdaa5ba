// SPDX-License-Identifier: MIT
#include "shell/shellquote.h"

QString quoteInsideSingleQuotes(const QString &value)
{
    // Inside single quotes nothing is special except the closing quote itself.
    QString quoted = value;
    return quoted.replace(u'\'', QStringLiteral("'\\''"));
}

QString quoteWord(const QString &value)
{
    return u'\'' + quoteInsideSingleQuotes(value) + u'\'';
}

QString quotePath(const QString &path)
{
    static const QString home = QStringLiteral("~/");
    if (path.startsWith(home))
        return home + quoteWord(path.mid(home.size()));
    return quoteWord(path);
}

QString quoteForCurlConfig(const QString &value)
{
    // curl's config files read a double-quoted value with these backslash escapes; a
    // line end inside it would end the option.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            quoted += QStringLiteral("\\\\");
            break;
        case u'"':
            quoted += QStringLiteral("\\\"");
            break;
        case u'\n':
            quoted += QStringLiteral("\\n");
            break;
        case u'\r':
            quoted += QStringLiteral("\\r");
            break;
        case u'\t':
            quoted += QStringLiteral("\\t");
            break;
        case u'\v':
            quoted += QStringLiteral("\\v");
            break;
        default:
            quoted += c;
        }
    }
    return quoted + u'"';
}
