// SPDX-License-Identifier: MIT
#include "fetch/imagesignature.h"

#include <QByteArray>

bool startsLikeAnImage(const QByteArray &head)
{
    if (head.startsWith("\xFF\xD8\xFF"))
        return true;
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return true;
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return true;
    return head.startsWith("RIFF") && head.mid(8, 4) == "WEBP";
}
