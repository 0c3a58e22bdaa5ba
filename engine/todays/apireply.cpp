// SPDX-License-Identifier: MIT
#include "todays/apireply.h"

#include "text/serviceaddress.h"
#include "text/siteprofile.h"

#include <climits>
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
    const QByteArray wrapper = ReplyWrapperStart.toLatin1();
    if (trimmed.startsWith(wrapper) && trimmed.endsWith(')'))
        return trimmed.mid(wrapper.size(), trimmed.size() - wrapper.size() - 1);
    return trimmed;
}

QString sizeOf(const QJsonObject &entry, const QString &key)
{
    return ServiceAddress::withScheme(entry.value(SizeExtraPrefix + key).toString());
}

QString textOf(const QJsonValue &value)
{
    if (value.isDouble())
        return QString::number(qint64(value.toDouble()));
    return value.toString();
}

void addDimensions(AlbumItem &item, const QJsonObject &entry, const QString &key)
{
    const qint64 width = numberOf(entry.value(QStringLiteral("width_") + key));
    const qint64 height = numberOf(entry.value(QStringLiteral("height_") + key));
    if (width > 0 && height > 0 && width <= INT_MAX && height <= INT_MAX)
        item.dimensions.insert(key, QSize(int(width), int(height)));
}

AlbumItem itemOf(const QJsonObject &entry)
{
    AlbumItem item;
    item.large = sizeOf(entry, LargeSizeKey);
    addDimensions(item, entry, LargeSizeKey);
    item.original = sizeOf(entry, OriginalSizeKey);
    addDimensions(item, entry, OriginalSizeKey);
    for (const QString &key : MediumSizeKeys) {
        item.medium = sizeOf(entry, key);
        if (!item.medium.isEmpty()) {
            item.mediumKey = key;
            addDimensions(item, entry, key);
            break;
        }
    }
    for (const QString &key : LargerSizeKeys) {
        const QString address = sizeOf(entry, key);
        if (!address.isEmpty()) {
            item.larger.insert(key, address);
            addDimensions(item, entry, key);
        }
    }
    item.id = textOf(entry.value(QStringLiteral("id")));
    item.secret = textOf(entry.value(QStringLiteral("secret")));
    item.title = textOf(entry.value(QStringLiteral("title")));
    item.owner = textOf(entry.value(QStringLiteral("pathalias")));
    item.isVideo = entry.value(QStringLiteral("media")).toString() == QStringLiteral("video");
    return item;
}

} // namespace

ApiReply ApiReply::parse(const QByteArray &body)
{
    ApiReply reply;
    const QJsonObject root = QJsonDocument::fromJson(unwrapped(body)).object();
    if (root.value(ReplyStatKey).toString() != ReplyOkStat) {
        reply.code = int(numberOf(root.value(ReplyCodeKey)));
        return reply;
    }
    const QJsonObject set = root.value(ReplySetKey).toObject();
    for (const QJsonValue entry : set.value(ReplyPhotosKey).toArray())
        reply.photos.append(itemOf(entry.toObject()));
    reply.page = int(numberOf(set.value(ReplyPageKey)));
    reply.pages = int(numberOf(set.value(ReplyPagesKey)));
    reply.total = numberOf(set.value(ReplyTotalKey));
    reply.title = textOf(set.value(QStringLiteral("title")));
    reply.ownerNsid = textOf(set.value(QStringLiteral("owner")));
    reply.ownerName = textOf(set.value(QStringLiteral("ownername")));
    reply.ok = true;
    return reply;
}
