// SPDX-License-Identifier: MIT
#include "todays/albumdata.h"

#include "metadata/licences.h"
#include "shell/commandlines.h"
#include "text/serviceaddress.h"
#include "text/siteprofile.h"

#include <climits>
#include <optional>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

namespace {

// Far deeper than a page's references are chained; a longer chain is taken for one
// that never ends.
constexpr qsizetype MaxReferenceDepth = 32;
// A legend path with more steps than this marks the data broken instead of being walked.
constexpr qsizetype MaxLegendPathSteps = 64;

// Undefined, unlike JSON null, which the data itself may hold, stands for "not found", and callers
// test it with isUndefined.
const QJsonValue Missing(QJsonValue::Undefined);

// The data's references, each followed on demand and resolved once.
class References
{
public:
    References(QJsonObject main, QJsonArray legend)
        : m_main(std::move(main)), m_legend(std::move(legend))
    {}

    // The value itself, or the one it refers to; Missing (and the data broken) when
    // that does not resolve.
    QJsonValue resolved(const QJsonValue &value);
    // A member of an object, looked for in its wrapper's "data" too.
    QJsonValue member(const QJsonValue &value, const QString &key);
    // The elements of an array, also behind a reference or a wrapper.
    QJsonArray elements(const QJsonValue &value);
    bool broken() const { return m_broken; }

private:
    static qsizetype referenceIndex(const QJsonValue &value);
    QJsonValue target(qsizetype index);
    QJsonValue step(const QJsonValue &from, const QJsonValue &key);

    QJsonObject m_main;
    QJsonArray m_legend;
    // Holds every reference already followed, failures included, so each one is walked once,
    // however often the data repeats it.
    QHash<qsizetype, QJsonValue> m_targets;
    // Holds the references now being resolved. Finding one again means a cycle, and their number
    // bounds how deep a chain of references may go.
    QSet<qsizetype> m_underWay;
    // Once set, this stays set, and parse gives up on the whole page when it sees it.
    bool m_broken = false;
};

// "~N", or {"data":"~N"}; -1 for anything else.
qsizetype References::referenceIndex(const QJsonValue &value)
{
    QString mark;
    if (value.isString()) {
        mark = value.toString();
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        // Only a one-member object can be a wrapped reference. A single member other than "data"
        // yields an empty mark and so -1.
        if (object.size() != 1)
            return -1;
        mark = object.value(DataWrapperKey).toString();
    }
    // Needs the mark and one to nine digits, so toLongLong cannot overflow. "~12" gives 12, while
    // "~", "~1a" or "12" give -1.
    if (mark.size() < 2 || mark.size() > 10 || mark.at(0) != DataReferenceMark)
        return -1;
    for (qsizetype i = 1; i < mark.size(); ++i) {
        if (mark.at(i) < u'0' || mark.at(i) > u'9')
            return -1;
    }
    return mark.mid(1).toLongLong();
}

QJsonValue References::resolved(const QJsonValue &value)
{
    const qsizetype index = referenceIndex(value);
    return index < 0 ? value : target(index);
}

QJsonValue References::target(qsizetype index)
{
    // A cached failure comes back as Missing; the flag was already raised the first time it was
    // tried.
    if (const auto known = m_targets.constFind(index); known != m_targets.constEnd())
        return *known;
    const QJsonArray path = index < m_legend.size() ? m_legend.at(index).toArray() : QJsonArray();
    // An index past the legend, an empty or overlong path, a cycle, or a chain at the depth limit
    // all break the data.
    if (path.isEmpty() || path.size() > MaxLegendPathSteps || m_underWay.contains(index) ||
        m_underWay.size() >= MaxReferenceDepth) {
        m_broken = true;
        return Missing;
    }
    m_underWay.insert(index);
    QJsonValue at = m_main;
    // Each legend entry is a path of keys and indices from main to the object's first place in the
    // data; the walk stops at the first step that finds nothing.
    for (const QJsonValue key : path) {
        at = step(at, key);
        if (at.isUndefined())
            break;
    }
    // A path may lead to another reference.
    at = resolved(at);
    m_underWay.remove(index);
    if (at.isUndefined())
        m_broken = true;
    // Failures are cached too, so a bad reference is walked only once.
    m_targets.insert(index, at);
    return at;
}

QJsonValue References::step(const QJsonValue &from, const QJsonValue &key)
{
    // A JSON number in [0, 1e9) or a string of digits is tried first as an array index. If it does
    // not index an array, a string key still falls back to an object member, so "3" can name a
    // member called "3", while a number that indexes nothing gives Missing.
    bool isIndex = false;
    qsizetype index = -1;
    if (key.isDouble()) {
        const double number = key.toDouble();
        isIndex = number >= 0 && number < 1e9;
        index = isIndex ? qsizetype(number) : -1;
    } else {
        index = key.toString().toLongLong(&isIndex);
    }
    if (isIndex) {
        const QJsonArray array = elements(from);
        if (index >= 0 && index < array.size())
            return array.at(index);
    }
    return key.isString() ? member(from, key.toString()) : Missing;
}

QJsonValue References::member(const QJsonValue &value, const QString &key)
{
    // Resolves a reference first, then looks in the object and after that in its "data" wrapper,
    // which may itself be a reference. Anything that is not an object gives Missing.
    const QJsonObject object = resolved(value).toObject();
    if (object.contains(key))
        return object.value(key);
    if (!object.contains(DataWrapperKey))
        return Missing;
    const QJsonObject inner = resolved(object.value(DataWrapperKey)).toObject();
    return inner.contains(key) ? inner.value(key) : Missing;
}

QJsonArray References::elements(const QJsonValue &value)
{
    // Accepts an array or an object whose "data" is, or refers to, an array; anything else gives
    // no elements.
    const QJsonValue target = resolved(value);
    if (target.isArray())
        return target.toArray();
    if (target.isObject())
        return resolved(target.toObject().value(DataWrapperKey)).toArray();
    return {};
}

QJsonDocument documentOf(const QByteArray &text)
{
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // The script goes on after the data: ", pageName: ...".
    if (error.error == QJsonParseError::GarbageAtEnd)
        document = QJsonDocument::fromJson(text.left(error.offset), &error);
    return error.error == QJsonParseError::NoError ? document : QJsonDocument();
}

// Ids come as strings, sometimes as numbers; so does a title of digits ("2019", "3.5").
QString textOf(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Whole numbers below 9e15 are written without an exponent, so 1.2345e10 becomes
        // "12345000000". Others take the shortest form, such as "3.5", and a value that is neither
        // a number nor a string gives empty text.
        if (number >= 0 && number < 9e15 && number == double(qint64(number)))
            return QString::number(qint64(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    return value.toString();
}

qsizetype countOf(const QJsonValue &value)
{
    bool ok = false;
    const qint64 count = textOf(value).trimmed().toLongLong(&ok);
    // Gives -1 for a count that is absent, fractional, non-numeric or negative. " 12" gives 12.
    return ok && count >= 0 ? count : -1;
}

bool matches(const QString &text, const QRegularExpression &pattern)
{
    return pattern.match(text).hasMatch();
}

// These shapes, bounded in length, are all that builtLarge lets into an address it makes.
const QRegularExpression PhotoIdShape(QStringLiteral("^[0-9]{1,20}$"));
const QRegularExpression SecretShape(QStringLiteral("^[0-9a-f]{1,40}$"));
const QRegularExpression ServerShape(QStringLiteral("^[0-9]{1,10}$"));
const QRegularExpression NsidShape(QStringLiteral("^[0-9]{1,20}@N[0-9]{1,4}$"));

QString builtLarge(References &refs, const QJsonValue &entry)
{
    const QString id = textOf(refs.member(entry, ModelIdKey));
    const QString secret = textOf(refs.member(entry, PhotoSecretKey));
    const QString server = textOf(refs.member(entry, PhotoServerKey));
    if (!matches(id, PhotoIdShape) || !matches(secret, SecretShape) ||
        !matches(server, ServerShape))
        return {};
    return TodaysImageRoot + server + u'/' + id + u'_' + secret + u'_' + LargeSuffix +
           QStringLiteral(".jpg");
}

// Some pages percent-encode their titles ("Kitchen%2C%20north%20wall"): a title with no
// space that holds an escape is read decoded; "100% sure" stays as it is.
QString titleOf(const QString &text)
{
    static const QRegularExpression escape(QStringLiteral("%[0-9A-Fa-f]{2}"));
    QString title = text;
    if (!title.contains(u' ') && escape.match(title).hasMatch()) {
        // An encoded title is UTF-8 once decoded; "5%ABV" decodes to no text and is plain.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8.decode(QByteArray::fromPercentEncoding(title.toUtf8()));
        // A decoding error keeps the text as it was.
        if (!utf8.hasError())
            title = decoded;
    }
    // Breaks and tabs read as spaces; other control characters a title may carry are no
    // part of it.
    for (QChar &c : title) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    title.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    // Collapses the spaces the steps above left, and trims the ends.
    return title.simplified();
}

std::optional<Licence> licenceOfEntry(References &refs, const QJsonValue &entry)
{
    bool ok = false;
    const int number = textOf(refs.member(entry, PhotoLicenseKey)).trimmed().toInt(&ok);
    // A licence that is not an integer, or is negative, gives no licence; licenceOf judges the
    // rest.
    if (!ok || number < 0)
        return std::nullopt;
    return licenceOf(number);
}

AlbumItem photoOf(References &refs, const QJsonValue &entry)
{
    const QJsonValue sizes = refs.member(entry, PhotoSizesKey);
    // The sizes' addresses have no scheme: "//live.staticflickr.com/...".
    const auto address = [&](const QString &size) {
        return AlbumItem::imageAddressOf(textOf(refs.member(refs.member(sizes, size), SizeUrlKey)));
    };
    AlbumItem photo;
    const auto addDimensions = [&](const QString &size) {
        const QJsonValue entryOfSize = refs.member(sizes, size);
        const qsizetype width = countOf(refs.member(entryOfSize, QStringLiteral("width")));
        const qsizetype height = countOf(refs.member(entryOfSize, QStringLiteral("height")));
        // Sizes that give no width or height have -1 from countOf and are skipped, as are values
        // too large for QSize.
        if (width > 0 && height > 0 && width <= INT_MAX && height <= INT_MAX)
            photo.dimensions.insert(size, QSize(int(width), int(height)));
    };
    // The medium image is the first of c, z and m that has an address, and mediumKey records which
    // one.
    for (const QString &size : MediumSizeKeys) {
        photo.medium = address(size);
        if (!photo.medium.isEmpty()) {
            photo.mediumKey = size;
            addDimensions(size);
            break;
        }
    }
    photo.large = address(LargeSizeKey);
    photo.original = address(OriginalSizeKey);
    // Dimensions of l and o are kept whenever the data gives them, even if that size has no
    // address.
    addDimensions(LargeSizeKey);
    addDimensions(OriginalSizeKey);
    for (const QString &key : LargerSizeKeys) {
        const QString larger = address(key);
        if (!larger.isEmpty()) {
            photo.larger.insert(key, larger);
            addDimensions(key);
        }
    }
    photo.id = textOf(refs.member(entry, ModelIdKey));
    photo.secret = textOf(refs.member(entry, PhotoSecretKey));
    photo.title = titleOf(textOf(refs.member(entry, PhotoTitleKey)));
    photo.isVideo =
        textOf(refs.member(entry, QStringLiteral("mediaType"))) == QStringLiteral("video");
    // The large address comes, in order, from the "l" size, then from the medium address, then is
    // built from id, secret and server.
    if (photo.large.isEmpty() && !photo.medium.isEmpty())
        photo.large = ServiceAddress::largeVariantOf(photo.medium);
    if (photo.large.isEmpty())
        photo.large = builtLarge(refs, entry);
    photo.facts.title = photo.title;
    photo.facts.licence = licenceOfEntry(refs, entry);
    return photo;
}

} // namespace

// Gives an unreadable AlbumData for text over the size limit, for unparseable JSON, for an album
// that is not found or for any broken reference. readable is set only at the very end.
AlbumData AlbumData::parse(const QByteArray &text, const QString &albumId)
{
    AlbumData data;
    if (text.size() > CommandLines::PageDataBytes)
        return data;
    const QJsonObject root = documentOf(text).object();
    const QJsonValue main = root.value(DataMainKey);
    if (!main.isObject())
        return data;
    References refs(main.toObject(), root.value(DataLegendKey).toArray());

    QJsonValue model = Missing;
    // With no albumId, the first album model is taken; otherwise the first whose id matches, and
    // later duplicates are ignored.
    for (const QJsonValue candidate : refs.elements(refs.member(main, SetModelsKey))) {
        const QString id = textOf(refs.member(candidate, ModelIdKey));
        if (albumId.isEmpty() || id == albumId) {
            model = candidate;
            data.albumId = id;
            break;
        }
    }
    if (model.isUndefined() || refs.broken())
        return {};

    const QJsonValue list = refs.member(model, PhotoPageListKey);
    // The count is photoCount plus videoCount when both are there: 40 and 3 give 43. Without
    // photoCount it falls back to the list's totalItems, whatever videoCount says.
    data.photoCount = countOf(refs.member(model, SetPhotoCountKey));
    // Today's data counts videos apart: the album's items are both.
    const qsizetype videoCount = countOf(refs.member(model, QStringLiteral("videoCount")));
    if (data.photoCount >= 0 && videoCount > 0)
        data.photoCount += videoCount;
    if (data.photoCount < 0)
        data.photoCount = countOf(refs.member(list, TotalItemsKey));
    const QJsonValue owner = refs.member(model, SetOwnerKey);
    // The first of "id" and "nsid" that has NSID shape names the owner; if neither does, ownerNsid
    // stays empty.
    for (const QString &key : OwnerNsidKeys) {
        const QString nsid = textOf(refs.member(owner, key));
        if (matches(nsid, NsidShape)) {
            data.ownerNsid = nsid;
            break;
        }
    }
    data.ownerAlias = textOf(refs.member(owner, QStringLiteral("pathAlias")));
    data.ownerName = textOf(refs.member(owner, QStringLiteral("realname")));
    // The album's title is written as its photos' are.
    data.title = titleOf(textOf(refs.member(model, PhotoTitleKey)));
    for (const QJsonValue entry : refs.elements(refs.member(list, PhotoEntriesKey))) {
        const AlbumItem photo = photoOf(refs, entry);
        // An entry from which no large or medium address came is dropped.
        if (!photo.large.isEmpty() || !photo.medium.isEmpty())
            data.photos.append(photo);
    }
    // Reading the photos can reach references not yet followed, so the data is checked again.
    if (refs.broken())
        return {};
    data.readable = true;
    return data;
}
