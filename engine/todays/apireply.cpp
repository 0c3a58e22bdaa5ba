// SPDX-License-Identifier: MIT
#include "todays/apireply.h"

#include "text/serviceaddress.h"
#include "text/siteprofile.h"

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

AlbumItem itemOf(const QJsonObject &entry)
{
    AlbumItem item;
    item.large = sizeOf(entry, LargeSizeKey);
    item.original = sizeOf(entry, OriginalSizeKey);
    for (const QString &key : MediumSizeKeys) {
        item.medium = sizeOf(entry, key);
        if (!item.medium.isEmpty())
            break;
    }
    for (const QString &key : LargerSizeKeys) {
        const QString address = sizeOf(entry, key);
        if (!address.isEmpty())
            item.larger.insert(key, address);
    }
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
    reply.ok = true;
    return reply;
}
