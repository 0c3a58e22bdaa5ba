// SPDX-License-Identifier: MIT
#include "todays/apireply.h"

#include "metadata/apifacts.h"
#include "metadata/plaintext.h"
#include "text/siteprofile.h"

#include <climits>
#include <cmath>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

namespace {

// Reads a number given either as a number or as a string. A string is trimmed and read whole, so "
// 42 " gives 42, while "4.5" or "abc" gives 0. A double is cut toward zero. A missing or other
// value gives 0.
qint64 numberOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString().trimmed().toLongLong();
    return qint64(value.toDouble());
}

// The entry's field for that size key, under SizeExtraPrefix, goes through
// AlbumItem::imageAddressOf. A missing field hands it an empty text.
QString sizeOf(const QJsonObject &entry, const QString &key)
{
    return AlbumItem::imageAddressOf(entry.value(SizeExtraPrefix + key).toString());
}

// Ids come as strings, sometimes as numbers; so does a title of digits ("2019", "3.5").
QString textOf(const QJsonValue &value)
{
    // A string comes back as it is. A null, bool, array or object gives an empty text.
    if (!value.isDouble())
        return value.toString();
    const double number = value.toDouble();
    // Whole numbers below 9e15, where doubles still hold integers exactly, are printed without
    // fraction or exponent, so 2019.0 gives "2019". Any other number takes its shortest exact
    // form, so 3.5 gives "3.5".
    if (std::fabs(number) < 9e15 && number == double(qint64(number)))
        return QString::number(qint64(number));
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

void addDimensions(AlbumItem &item, const QJsonObject &entry, const QString &key)
{
    const qint64 width = numberOf(entry.value(QStringLiteral("width_") + key));
    const qint64 height = numberOf(entry.value(QStringLiteral("height_") + key));
    // A size is kept only with both sides positive and within int. A missing or zero width or
    // height leaves no entry for that key.
    if (width > 0 && height > 0 && width <= INT_MAX && height <= INT_MAX)
        item.dimensions.insert(key, QSize(int(width), int(height)));
}

// The item's own page, under its owner's alias where the entry gives one, else the
// album's owner NSID; empty when neither, or the id, is of a shape a path can carry.
QString pageOf(const QJsonObject &entry, const QString &ownerNsid)
{
    static const QRegularExpression idShape(QStringLiteral("^[0-9]{1,20}$"));
    static const QRegularExpression ownerShape(
        QStringLiteral("^(?:[0-9]{1,20}@N[0-9]{1,4}|[A-Za-z0-9_-]{1,64})$"));
    const QJsonValue idValue = entry.value(ReplyPhotoIdKey);
    const QString id = idValue.isString()   ? idValue.toString()
                       : idValue.isDouble() ? QString::number(qint64(idValue.toDouble()))
                                            : QString();
    const QString alias = entry.value(ReplyPathAliasKey).toString();
    // The entry's alias is used only when it has an owner's shape; otherwise the album's NSID is
    // used.
    const QString owner = ownerShape.match(alias).hasMatch() ? alias : ownerNsid;
    // Both must match, so an album NSID of another shape, or an id that is not digits, leaves the
    // item without a page.
    if (!idShape.match(id).hasMatch() || !ownerShape.match(owner).hasMatch())
        return {};
    return TodaysSiteRoot + PhotoPagePath + owner + u'/' + id + u'/';
}

AlbumItem itemOf(const QJsonObject &entry, const QString &ownerNsid)
{
    AlbumItem item;
    item.facts = factsOfApiPhoto(entry);
    // This replaces whatever page factsOfApiPhoto set with the shape-checked one.
    item.facts.page = pageOf(entry, ownerNsid);
    item.large = sizeOf(entry, LargeSizeKey);
    addDimensions(item, entry, LargeSizeKey);
    item.original = sizeOf(entry, OriginalSizeKey);
    addDimensions(item, entry, OriginalSizeKey);
    // The first medium key in MediumSizeKeys order with an address wins. When none has one, medium
    // stays empty and mediumKey unset.
    for (const QString &key : MediumSizeKeys) {
        item.medium = sizeOf(entry, key);
        if (!item.medium.isEmpty()) {
            item.mediumKey = key;
            addDimensions(item, entry, key);
            break;
        }
    }
    // Unlike medium, every larger size that has an address is kept, each with its pixels.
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
    // Taken as the reply gives it, unlike the page address, which uses the alias only when its
    // shape passes.
    item.owner = textOf(entry.value(QStringLiteral("pathalias")));
    item.isVideo = entry.value(QStringLiteral("media")).toString() == QStringLiteral("video");
    return item;
}

// A text given as {"_content":"..."}, or now and then as a plain string.
QString contentOf(const QJsonValue &value)
{
    return value.isObject() ? value.toObject().value(InfoContentKey).toString() : value.toString();
}

QString withoutControls(QString text)
{
    // Tabs and line breaks become spaces before the other controls are removed, so that words they
    // separated do not run together.
    for (QChar &c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return text;
}

} // namespace

QByteArray ApiReply::unwrapped(const QByteArray &body)
{
    QByteArray trimmed = body.trimmed();
    // A byte-order mark is no part of the text; JSON readers refuse it.
    if (trimmed.startsWith("\xEF\xBB\xBF"))
        trimmed = trimmed.sliced(3).trimmed();
    const QByteArray wrapper = ReplyWrapperStart.toLatin1();
    // A body without the wrapper comes back trimmed, with any byte-order mark already dropped.
    if (!trimmed.startsWith(wrapper))
        return trimmed;
    // A callback's call is a statement: "jsonFlickrApi({...});", perhaps spaced.
    while (trimmed.endsWith(';'))
        trimmed = trimmed.chopped(1).trimmed();
    // Without a closing parenthesis the text is returned still wrapped, and the JSON reader then
    // fails on it.
    if (!trimmed.endsWith(')'))
        return trimmed;
    // This keeps only the text between the wrapper's start and the final parenthesis.
    return trimmed.mid(wrapper.size(), trimmed.size() - wrapper.size() - 1);
}

AlbumFacts ApiReply::albumFactsOf(const QByteArray &body)
{
    // A body that is not JSON gives an empty object, whose stat is not ok.
    const QJsonObject root = QJsonDocument::fromJson(unwrapped(body)).object();
    if (root.value(ReplyStatKey).toString() != ReplyOkStat)
        return {};
    const QJsonObject set = root.value(ReplySetKey).toObject();
    AlbumFacts album;
    album.title = withoutControls(contentOf(set.value(InfoTitleKey)));
    album.description = plainTextOfHtml(contentOf(set.value(InfoDescriptionKey)));
    // The first owner-name key that gives a non-empty text wins. When every key is empty, the name
    // stays empty.
    for (const QString &key : InfoOwnerNameKeys) {
        album.ownerName = withoutControls(set.value(key).toString());
        if (!album.ownerName.isEmpty())
            break;
    }
    return album;
}

ApiReply ApiReply::parse(const QByteArray &body)
{
    ApiReply reply;
    const QJsonObject root = QJsonDocument::fromJson(unwrapped(body)).object();
    // A failed or unreadable reply keeps ok false. The code is 0 when the body names none, because
    // numberOf reads a missing value as 0.
    if (root.value(ReplyStatKey).toString() != ReplyOkStat) {
        reply.code = int(numberOf(root.value(ReplyCodeKey)));
        return reply;
    }
    const QJsonObject set = root.value(ReplySetKey).toObject();
    const QString ownerNsid = set.value(ReplyOwnerKey).toString();
    // An entry that is not an object is read as an empty one and still adds an item.
    for (const QJsonValue entry : set.value(ReplyPhotosKey).toArray())
        reply.photos.append(itemOf(entry.toObject(), ownerNsid));
    // The page, pages and total fields may be numbers or strings. Each is 0 when missing.
    reply.page = int(numberOf(set.value(ReplyPageKey)));
    reply.pages = int(numberOf(set.value(ReplyPagesKey)));
    reply.total = numberOf(set.value(ReplyTotalKey));
    reply.title = textOf(set.value(QStringLiteral("title")));
    reply.ownerNsid = textOf(set.value(QStringLiteral("owner")));
    reply.ownerName = textOf(set.value(QStringLiteral("ownername")));
    // Set only once every field has been read, so a reply with ok true is always a whole one.
    reply.ok = true;
    return reply;
}
