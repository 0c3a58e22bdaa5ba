// SPDX-License-Identifier: MIT
#include "catalogue/imagebytes.h"

#include <utility>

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

// The frame of the format the path's extension names; a JPEG's for any other.
std::pair<QByteArray, QByteArray> frameFor(const QByteArray &hostAndPath)
{
    if (hostAndPath.endsWith(".png"))
        return {QByteArray("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16),
                QByteArray("\0\0\0\0IEND\xAE\x42\x60\x82", 12)};
    if (hostAndPath.endsWith(".gif"))
        return {QByteArray("GIF89a"), QByteArray(";")};
    if (hostAndPath.endsWith(".webp"))
        return {QByteArray("RIFF\xF8\x07\0\0WEBPVP8 ", 16), QByteArray()};
    // A JFIF header, then one scan whose data is the text, then the end marker.
    return {QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
                       "\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00",
                       30),
            QByteArray("\xFF\xD9", 2)};
}

} // namespace

QByteArray bytesFor(const QString &imageUrl)
{
    const QByteArray name = hostAndPath(imageUrl);
    const auto [start, end] = frameFor(name);
    const QByteArray line = QByteArrayLiteral("fake image of ") + name + '\n';

    QByteArray image = start;
    while (image.size() < ImageSize - end.size())
        image += line;
    image.truncate(ImageSize - end.size());
    return image + end;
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
