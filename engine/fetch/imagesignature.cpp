// SPDX-License-Identifier: MIT
#include "fetch/imagesignature.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace {

constexpr qint64 ScanChunkBytes = 64 * 1024;
// Far more marker segments than any camera writes before a JPEG's first scan.
constexpr int JpegHeaderSegments = 4096;

const QByteArray JpegEnd("\xFF\xD9", 2);
const QByteArray PngEnd("\0\0\0\0IEND\xAE\x42\x60\x82", 12);

QByteArray bytesAt(QFile &file, qint64 offset, qint64 count)
{
    if (!file.seek(offset))
        return {};
    return file.read(count);
}

// True when the pattern stands somewhere from the offset to the end of the file; read
// from the end backwards, where a whole file has it.
bool occursFrom(QFile &file, const QByteArray &pattern, qint64 from)
{
    qint64 end = file.size();
    while (end - from >= pattern.size()) {
        const qint64 start = qMax(from, end - ScanChunkBytes);
        const QByteArray chunk = bytesAt(file, start, end - start);
        if (chunk.size() != end - start)
            return false;
        if (chunk.lastIndexOf(pattern) >= 0)
            return true;
        if (start == from)
            return false;
        // The chunks overlap, so that a pattern across their edge is found.
        end = start + pattern.size() - 1;
    }
    return false;
}

// Where the data of a JPEG's first scan begins, past the marker segments before it;
// -1 when those are not well formed. The end marker counts only after this point: an
// embedded thumbnail has one of its own much earlier.
qint64 jpegScanStart(QFile &file)
{
    qint64 at = 2;
    for (int segment = 0; segment < JpegHeaderSegments; ++segment) {
        const QByteArray head = bytesAt(file, at, 4);
        if (head.size() < 2 || quint8(head.at(0)) != 0xFF)
            return -1;
        const quint8 marker = quint8(head.at(1));
        if (marker == 0xFF) {
            ++at; // a fill byte
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2; // markers without a length
            continue;
        }
        if (marker == 0x00 || marker == 0xD8 || marker == 0xD9 || head.size() < 4)
            return -1;
        const int length = (quint8(head.at(2)) << 8) | quint8(head.at(3));
        if (length < 2)
            return -1;
        at += 2 + length;
        if (marker == 0xDA)
            return at;
    }
    return -1;
}

bool jpegEnds(QFile &file)
{
    const qint64 scan = jpegScanStart(file);
    return scan > 0 && occursFrom(file, JpegEnd, scan);
}

bool webpEnds(QFile &file)
{
    const QByteArray size = bytesAt(file, 4, 4);
    if (size.size() != 4)
        return false;
    qint64 riffSize = 0;
    for (int i = 3; i >= 0; --i)
        riffSize = (riffSize << 8) | quint8(size.at(i));
    return riffSize >= 4 && file.size() >= 8 + riffSize;
}

} // namespace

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

bool endsAsItsFormatEnds(QFile &file, const QString &format)
{
    if (format == QStringLiteral("jpg"))
        return jpegEnds(file);
    if (format == QStringLiteral("png"))
        return occursFrom(file, PngEnd, 8);
    if (format == QStringLiteral("gif"))
        return file.size() > 6 && bytesAt(file, file.size() - 1, 1) == ";";
    if (format == QStringLiteral("webp"))
        return webpEnds(file);
    return false;
}
