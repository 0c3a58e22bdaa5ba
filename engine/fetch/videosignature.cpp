// SPDX-License-Identifier: MIT
#include "fetch/videosignature.h"

#include <QByteArray>
#include <QFile>

namespace {

// Far more top-level boxes than a video holds, even one cut into fragments of a second
// for a whole day; a file of more is no video worth walking.
constexpr int MostTopLevelBoxes = 1'000'000;

quint64 bigEndian(const QByteArray &bytes)
{
    quint64 value = 0;
    for (const char byte : bytes)
        value = (value << 8) | quint8(byte);
    return value;
}

} // namespace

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

bool endsAsItsBoxesEnd(QFile &file)
{
    const quint64 end = quint64(file.size());
    quint64 at = 0;
    for (int box = 0; box < MostTopLevelBoxes && at < end; ++box) {
        if (end - at < 8 || !file.seek(qint64(at)))
            return false;
        const QByteArray head = file.read(8);
        if (head.size() != 8)
            return false;
        quint64 size = bigEndian(head.left(4));
        if (size == 0)
            return true; // the last box, running to the end of the file
        if (size == 1) {
            // A 64-bit size follows the type.
            const QByteArray large = file.read(8);
            if (large.size() != 8)
                return false;
            size = bigEndian(large);
            if (size < 16)
                return false;
        } else if (size < 8) {
            return false;
        }
        if (size > end - at)
            return false;
        at += size;
    }
    return at == end;
}
