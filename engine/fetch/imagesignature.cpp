// SPDX-License-Identifier: MIT
#include "fetch/imagesignature.h"

#include <QByteArray>
#include <QString>

bool startsLikeAnImage(const QByteArray &head)
{
    return !imageExtensionOf(head).isEmpty();
}

QString imageExtensionOf(const QByteArray &head)
{
    if (head.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("jpg");
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral("png");
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return QStringLiteral("gif");
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return QStringLiteral("webp");
    return {};
}
