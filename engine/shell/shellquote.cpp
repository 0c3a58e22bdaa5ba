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
