// SPDX-License-Identifier: MIT
#include "catalogue/imagebytes.h"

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

} // namespace

QByteArray bytesFor(const QString &imageUrl)
{
    const QByteArray start("\xFF\xD8\xFF\xE0", 4);
    const QByteArray end("\xFF\xD9", 2);
    const QByteArray line = QByteArrayLiteral("fake image of ") + hostAndPath(imageUrl) + '\n';

    QByteArray image = start;
    while (image.size() < ImageSize - end.size())
        image += line;
    image.truncate(ImageSize - end.size());
    return image + end;
}

} // namespace FakeImages
