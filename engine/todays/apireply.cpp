// SPDX-License-Identifier: MIT
#include "todays/apireply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

qint64 numberOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString().trimmed().toLongLong();
    return qint64(value.toDouble());
}

QByteArray unwrapped(const QByteArray &body)
{
    const QByteArray trimmed = body.trimmed();
    const QByteArray wrapper("jsonFlickrApi(");
    if (trimmed.startsWith(wrapper) && trimmed.endsWith(')'))
        return trimmed.mid(wrapper.size(), trimmed.size() - wrapper.size() - 1);
    return trimmed;
}

ApiReply::Photo photoOf(const QJsonObject &entry)
{
    ApiReply::Photo photo;
    photo.large = entry.value(QStringLiteral("url_l")).toString();
    photo.original = entry.value(QStringLiteral("url_o")).toString();
    for (const char *size : {"url_c", "url_z", "url_m"}) {
        photo.medium = entry.value(QLatin1String(size)).toString();
        if (!photo.medium.isEmpty())
            break;
    }
    return photo;
}

} // namespace

ApiReply ApiReply::parse(const QByteArray &body)
{
    ApiReply reply;
    const QJsonObject root = QJsonDocument::fromJson(unwrapped(body)).object();
    if (root.value(QStringLiteral("stat")).toString() != QStringLiteral("ok")) {
        reply.code = int(numberOf(root.value(QStringLiteral("code"))));
        return reply;
    }
    const QJsonObject set = root.value(QStringLiteral("photoset")).toObject();
    for (const QJsonValue entry : set.value(QStringLiteral("photo")).toArray())
        reply.photos.append(photoOf(entry.toObject()));
    reply.page = int(numberOf(set.value(QStringLiteral("page"))));
    reply.pages = int(numberOf(set.value(QStringLiteral("pages"))));
    reply.total = numberOf(set.value(QStringLiteral("total")));
    reply.ok = true;
    return reply;
}
