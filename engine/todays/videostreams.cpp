// SPDX-License-Identifier: MIT
#include "todays/videostreams.h"

#include "text/serviceaddress.h"
#include "text/siteprofile.h"
#include "todays/apireply.h"

#include <algorithm>
#include <iterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

namespace {

// Numbers arrive as numbers or as strings, as everywhere in the API.
QString textOf(const QJsonValue &value)
{
    if (value.isDouble())
        return QString::number(value.toInteger());
    return value.toString().trimmed();
}

// Where the type stands in the order: unknown types after every known one.
qsizetype rankOf(const QString &type)
{
    const auto *known =
        std::find(std::begin(StreamTypesBestFirst), std::end(StreamTypesBestFirst), type.toLower());
    return std::distance(std::begin(StreamTypesBestFirst), known);
}

// A reply naming another video's stream, mixed up or hostile, would save that video
// under this one's name. The address is one isVideoStreamHttps passed: its path follows
// the host, before any query.
bool isStreamOf(const QString &photoId, const QString &address)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(photoId).hasMatch())
        return false;
    const QRegularExpression folder(QStringLiteral("^https://[^/?#]+") +
                                        QRegularExpression::escape(VideoStreamPath + photoId) +
                                        QStringLiteral("/"),
                                    QRegularExpression::CaseInsensitiveOption);
    return folder.match(address).hasMatch();
}

QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

VideoStreams VideoStreams::parse(const QByteArray &body)
{
    VideoStreams reply;
    const QJsonObject root = QJsonDocument::fromJson(ApiReply::unwrapped(body)).object();
    if (root.value(QStringLiteral("stat")).toString() != QStringLiteral("ok")) {
        reply.code = textOf(root.value(QStringLiteral("code"))).toInt();
        return reply;
    }
    const QJsonArray list = root.value(StreamsKey).toObject().value(StreamListKey).toArray();
    for (const QJsonValue entry : list) {
        const QJsonObject stream = entry.toObject();
        reply.streams.append(
            {textOf(stream.value(StreamTypeKey)), stream.value(StreamAddressKey).toString()});
    }
    reply.ok = true;
    return reply;
}

std::optional<VideoStreams::Stream> VideoStreams::best(const QString &photoId) const
{
    std::optional<Stream> best;
    for (const Stream &stream : streams) {
        // An address elsewhere is never fetched; it must not hide a good one either.
        if (!ServiceAddress::isVideoStreamHttps(stream.address) ||
            !isStreamOf(photoId, stream.address))
            continue;
        if (!best || rankOf(stream.type) < rankOf(best->type))
            best = stream;
    }
    return best;
}

QString videoStreamsAddress(const QString &key, const QString &photoId, const QString &secret)
{
    return ApiEndpoint + QStringLiteral("?method=") + VideoStreamsMethod +
           QStringLiteral("&photo_id=") + encoded(photoId) + QStringLiteral("&secret=") +
           encoded(secret) + QStringLiteral("&api_key=") + encoded(key) +
           QStringLiteral("&format=json&nojsoncallback=1");
}

QString videoFileName(const QString &photoId, const QString &streamAddress)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression extension(QStringLiteral("\\.([A-Za-z0-9]{1,5})$"));
    if (!digits.match(photoId).hasMatch())
        return {};
    const QString path = QUrl(streamAddress).path(QUrl::FullyEncoded);
    const QString lastPart = path.section(u'/', -1);
    const QRegularExpressionMatch match = extension.match(lastPart);
    return photoId + u'.' +
           (match.hasMatch() ? match.captured(1).toLower() : DefaultVideoExtension);
}
