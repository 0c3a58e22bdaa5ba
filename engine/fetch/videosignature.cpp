// SPDX-License-Identifier: MIT
#include "fetch/videosignature.h"

#include <QByteArray>

bool startsLikeAVideo(const QByteArray &head)
{
    // The first box's type, after its four-byte size.
    static const char *const FirstBoxes[] = {"ftyp", "moov", "mdat", "wide", "free", "skip"};
    if (head.size() < VideoSignatureBytes)
        return false;
    const QByteArray firstBox = head.mid(4, 4);
    for (const char *box : FirstBoxes) {
        if (firstBox == box)
            return true;
    }
    return false;
}
