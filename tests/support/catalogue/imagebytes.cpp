// SPDX-License-Identifier: MIT
#include "catalogue/imagebytes.h"

#include <QString>

namespace FakeImages {

namespace {

constexpr qsizetype ImageSize = 2048;

// Host names are case-insensitive, paths are not.
QByteArray hostAndPath(const QString &imageUrl)
{
    QString rest = imageUrl;
    for (const QString &scheme : {QStringLiteral("http://"), QStringLiteral("https://")}) {
        if (rest.startsWith(scheme, Qt::CaseInsensitive))
            rest.remove(0, scheme.size());
    }
    for (const QChar stop : {QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = rest.indexOf(stop);
        if (at >= 0)
            rest.truncate(at);
    }
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    const QString host = slash < 0 ? rest : rest.left(slash);
    const QString path = slash < 0 ? QString() : rest.mid(slash);
    return host.toLower().toUtf8() + path.toUtf8();
}

void appendLittle(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

void appendBig(QByteArray &out, quint32 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out += char((value >> (8 * i)) & 0xFF);
}

quint32 crc32Of(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray chunk;
    appendBig(chunk, quint32(data.size()), 4);
    chunk += type + data;
    appendBig(chunk, crc32Of(type + data), 4);
    return chunk;
}

// The text repeated to fill exactly size bytes.
QByteArray filled(const QByteArray &line, qsizetype size)
{
    QByteArray text;
    while (text.size() < size)
        text += line;
    text.truncate(size);
    return text;
}

// The owner's own EXIF: XPTitle "Owner's own title" and DateTimeOriginal, as an APP1.
QByteArray ownExifSegment()
{
    const QString title = QStringLiteral("Owner's own title");
    QByteArray titleBytes;
    for (const QChar c : title)
        appendLittle(titleBytes, c.unicode(), 2);
    titleBytes += QByteArray(2, '\0');
    const QByteArray date("2001:02:03 04:05:06", 20);
    const quint32 ifd0 = 8;
    const quint32 titleAt = ifd0 + 2 + 2 * 12 + 4;
    const quint32 exifIfd = titleAt + quint32(titleBytes.size());
    const quint32 dateAt = exifIfd + 2 + 12 + 4;
    QByteArray tiff("II*\0", 4);
    appendLittle(tiff, ifd0, 4);
    appendLittle(tiff, 2, 2);
    appendLittle(tiff, 0x9C9B, 2); // XPTitle, bytes of UTF-16LE
    appendLittle(tiff, 1, 2);
    appendLittle(tiff, quint32(titleBytes.size()), 4);
    appendLittle(tiff, titleAt, 4);
    appendLittle(tiff, 0x8769, 2); // the Exif IFD
    appendLittle(tiff, 4, 2);
    appendLittle(tiff, 1, 4);
    appendLittle(tiff, exifIfd, 4);
    appendLittle(tiff, 0, 4);
    tiff += titleBytes;
    appendLittle(tiff, 1, 2);
    appendLittle(tiff, 0x9003, 2); // DateTimeOriginal
    appendLittle(tiff, 2, 2);
    appendLittle(tiff, quint32(date.size()), 4);
    appendLittle(tiff, dateAt, 4);
    appendLittle(tiff, 0, 4);
    tiff += date;
    QByteArray segment("\xFF\xE1", 2);
    appendBig(segment, quint32(2 + 6 + tiff.size()), 2);
    return segment + QByteArray("Exif\0\0", 6) + tiff;
}

// An XMP packet no toolkit can read, as an APP1.
QByteArray brokenXmpSegment()
{
    const QByteArray packet =
        QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + "<x:xmpmeta><rdf:RDF><unclosed";
    QByteArray segment("\xFF\xE1", 2);
    appendBig(segment, quint32(2 + packet.size()), 2);
    return segment + packet;
}

// A PNG of one grey pixel's header, the text in a private chunk, and its end.
QByteArray pngOf(const QByteArray &line)
{
    const QByteArray start = QByteArray("\x89PNG\r\n\x1A\n", 8) +
                             pngChunk("IHDR", QByteArray("\0\0\0\x01\0\0\0\x01\x08\0\0\0\0", 13));
    const QByteArray end = pngChunk("IEND", QByteArray());
    const qsizetype textSize = ImageSize - start.size() - end.size() - 12;
    return start + pngChunk("faKe", filled(line, textSize)) + end;
}

// A WebP whose one VP8 chunk opens with a key frame's header for one pixel.
QByteArray webpOf(const QByteArray &line)
{
    QByteArray image("RIFF", 4);
    appendLittle(image, quint32(ImageSize - 8), 4);
    image += QByteArray("WEBPVP8 ", 8);
    appendLittle(image, quint32(ImageSize - 20), 4);
    const QByteArray frameHeader("\x10\0\0\x9D\x01\x2A\x01\0\x01\0", 10);
    return image + frameHeader + filled(line, ImageSize - image.size() - frameHeader.size());
}

// A JFIF header (with the owner's EXIF where asked), then one scan whose data is the
// text, then the end marker; a GIF's header, the text and its trailer.
QByteArray framedOf(const QByteArray &name, const QByteArray &line)
{
    QByteArray start;
    QByteArray end;
    if (name.endsWith(".gif")) {
        start = QByteArray("GIF89a");
        end = QByteArray(";");
    } else {
        start =
            QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
        if (name.contains("ownexif"))
            start += ownExifSegment();
        if (name.contains("badxmp"))
            start += brokenXmpSegment();
        // A frame header for one grey pixel, as every baseline JPEG has before its scan.
        start += QByteArray("\xFF\xC0\x00\x0B\x08\x00\x01\x00\x01\x01\x01\x11\x00", 13);
        start += QByteArray("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
        end = QByteArray("\xFF\xD9", 2);
    }
    return start + filled(line, ImageSize - start.size() - end.size()) + end;
}

} // namespace

QByteArray bytesFor(const QString &imageUrl)
{
    const QByteArray name = hostAndPath(imageUrl);
    const QByteArray line = QByteArrayLiteral("fake image of ") + name + '\n';
    if (name.endsWith(".png"))
        return pngOf(line);
    if (name.endsWith(".webp"))
        return webpOf(line);
    return framedOf(name, line);
}

namespace {

QByteArray box(const char *type, const QByteArray &content)
{
    const quint32 size = quint32(8 + content.size());
    QByteArray out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((size >> shift) & 0xFF);
    return out + type + content;
}

} // namespace

QByteArray videoBytesFor(const QString &streamUrl)
{
    const QByteArray name = hostAndPath(streamUrl);
    QByteArray text;
    while (text.size() < 1024)
        text += QByteArrayLiteral("fake video of ") + name + '\n';
    return box("ftyp", QByteArray("isom\0\0\x02\0isomiso2mp41", 20)) + box("free", text) +
           box("mdat", QByteArray(3072, '\x5A'));
}

} // namespace FakeImages
