// SPDX-License-Identifier: MIT
#include "run/albumrecord.h"

#include "fetch/partfile.h"
#include "metadata/factsjson.h"
#include "text/jsontext.h"
#include "text/outsidetext.h"
#include "text/settext.h"

#include <cerrno>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace AlbumRecord {

namespace {

// Written out whenever this much has gathered: few writes, little memory.
constexpr qsizetype ChunkBytes = 64 * 1024;

// The names passed in are ASCII literals, so reading them as Latin-1 is exact.
QLatin1StringView key(const char *name)
{
    return QLatin1StringView(name);
}

// An empty text is left out, so a field the listing did not give never appears as "".
void addText(JsonObjectText &object, const char *name, const QString &value)
{
    if (!value.isEmpty())
        object.add(key(name), value);
}

// An address kept in the file: never with a password in it, whoever gave it, and one
// line that steers no terminal it is printed on.
void addAddress(JsonObjectText &object, const char *name, const QString &address)
{
    addText(object, name, OutsideText::address(SetText::withoutPassword(address)));
}

// A title as a page or reply gave it, without the controls that could steer a terminal.
void addTitle(JsonObjectText &object, const QString &title)
{
    addText(object, "title", OutsideText::plain(title));
}

// The -1 for an unknown count is left out, while 0 is written.
void addCount(JsonObjectText &object, const char *name, qint64 value)
{
    if (value >= 0)
        object.add(key(name), value);
}

// Partial is named after the switch so that any value outside the enum also reads as "partial";
// statusName falls back to "not downloaded" the same way.
QString outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Whole:
        return QStringLiteral("whole");
    case Outcome::Stopped:
        return QStringLiteral("stopped");
    case Outcome::Partial:
        break;
    }
    return QStringLiteral("partial");
}

// Unknown media yields an empty name, which addText then drops, so the item has no "media" key.
QString mediaName(Media media)
{
    switch (media) {
    case Media::Photo:
        return QStringLiteral("photo");
    case Media::Video:
        return QStringLiteral("video");
    case Media::Unknown:
        break;
    }
    return {};
}

QString statusName(Status status)
{
    switch (status) {
    case Status::Saved:
        return QStringLiteral("saved");
    case Status::AlreadyThere:
        return QStringLiteral("already there");
    case Status::NotDownloaded:
        break;
    }
    return QStringLiteral("not downloaded");
}

QByteArray albumJson(const Album &album)
{
    JsonObjectText owner;
    addText(owner, "id", album.ownerId);
    addText(owner, "name", album.ownerName);
    addText(owner, "alias", album.ownerAlias);
    JsonObjectText object;
    addText(object, "id", album.id);
    addTitle(object, album.title);
    addText(object, "description", album.description);
    // The owner is nested only when at least one of its three texts was given.
    if (!owner.isEmpty())
        object.addJson(key("owner"), owner.text());
    addAddress(object, "address", album.address);
    addAddress(object, "page", album.page);
    addCount(object, "photos", album.photos);
    addCount(object, "videos", album.videos);
    return object.text();
}

QByteArray runJson(const Run &run)
{
    JsonObjectText object;
    // The end time is written in UTC ISO form only when it is valid; "by" and "outcome" are always
    // written.
    if (run.ended.isValid())
        object.add(key("ended"), run.ended.toUTC().toString(Qt::ISODate));
    object.add(key("by"), producer());
    object.add(key("outcome"), outcomeName(run.outcome));
    return object.text();
}

// The facts after the item's own fields: texts through the record's own escaping, the
// rest as JSON.
void addFacts(JsonObjectText &object, const ItemFacts &facts)
{
    QJsonObject entry;
    addFactsTo(entry, facts);
    // QJsonObject iterates its keys in sorted order, so the facts come out alphabetically rather
    // than in the order addFactsTo inserted them.
    for (auto field = entry.constBegin(); field != entry.constEnd(); ++field) {
        const QByteArray name = field.key().toLatin1();
        const QJsonValue value = field.value();
        // Strings go through the record's own escaping; objects and arrays are written as compact
        // JSON.
        if (value.isString())
            object.add(QLatin1StringView(name), value.toString());
        else if (value.isObject())
            object.addJson(QLatin1StringView(name),
                           QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
        else if (value.isArray())
            object.addJson(QLatin1StringView(name),
                           QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
        else
            object.addJson(
                QLatin1StringView(name),
                QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).chopped(1).mid(1));
    }
}

// The position counts from 1 as the caller passes it. File details are written only for an item in
// the folder, the reason only for one not downloaded, and "embedded" only when it was set; the
// facts always come last.
QByteArray itemJson(qsizetype position, const Item &item)
{
    JsonObjectText object;
    object.add(key("position"), position);
    addText(object, "id", item.id);
    addText(object, "media", mediaName(item.media));
    addTitle(object, item.title);
    addAddress(object, "page", item.page);
    object.add(key("status"), statusName(item.status));
    if (item.status == Status::NotDownloaded) {
        addText(object, "reason", item.reason);
    } else {
        addText(object, "file", item.file);
        addText(object, "size", item.size);
        addCount(object, "width", item.width);
        addCount(object, "height", item.height);
        if (item.embedded)
            object.addJson(key("embedded"), *item.embedded ? "true" : "false");
    }
    addFacts(object, item.facts);
    return object.text();
}

// The album.json part file, written in chunks; the first failure is kept.
class ChunkedFile final
{
public:
    explicit ChunkedFile(const QString &path, const QString &subject)
        : m_file(path), m_subject(subject)
    {
        // errno is cleared first so that fail() can tell whether this open set it.
        errno = 0;
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            fail();
    }

    // Bytes gather until at least 64 KiB and are then written in one call; a single 70 KiB append
    // is written whole at once.
    void append(const QByteArray &bytes)
    {
        m_chunk += bytes;
        if (m_chunk.size() >= ChunkBytes)
            writeChunk();
    }

    // Writes whatever remains, even under 64 KiB, then closes the file and returns the first
    // failure, or nothing.
    Failed close()
    {
        writeChunk();
        m_file.close();
        return m_failed;
    }

    // Lets the writer stop asking for items once a write has failed.
    bool hasFailed() const { return m_failed.has_value(); }

private:
    // After a failure nothing more is written, but the chunk is still cleared so memory stays
    // bounded.
    void writeChunk()
    {
        if (m_failed)
            return;
        errno = 0;
        if (m_file.write(m_chunk) != m_chunk.size())
            fail();
        m_chunk.clear();
    }

    // The system's words for why ("No space left on device"), from errno while it holds
    // them: QFile words a short write as "Unknown error".
    void fail()
    {
        // Once errno is set, the failure comes from Failure::cannotWrite; otherwise QFile's own
        // error string is kept.
        m_failed = errno != 0
                       ? Failure::cannotWrite(m_subject)
                       : Failure{Failure::Cause::CannotWrite, m_subject, m_file.errorString()};
    }

    QFile m_file;
    // The path named in a failure: the final album.json, not the part file actually being written.
    QString m_subject;
    QByteArray m_chunk;
    Failed m_failed;
};

} // namespace

QString producer()
{
    return QStringLiteral("Albumhaul ") + QStringLiteral(ALBUMHAUL_VERSION);
}

// The part file is created in the folder, streamed and closed, then moved over album.json, so any
// failure before the move leaves the earlier record untouched. Items are asked for one at a time,
// so only the current chunk is held in memory.
Failed write(const QString &folder, const Album &album, const Run &run, qsizetype itemCount,
             const std::function<Item(qsizetype)> &itemAt)
{
    const QString target = folder + u'/' + FileName;
    const std::unique_ptr<QTemporaryFile> part = PartFile::create(folder);
    if (!part)
        return Failure::cannotWrite(target);

    ChunkedFile file(part->fileName(), target);
    file.append("{\n  \"album\": " + albumJson(album) + ",\n  \"run\": " + runJson(run) +
                ",\n  \"items\": [");
    // Once a write has failed, itemAt is no longer called; the closing text is still appended but
    // never written.
    for (qsizetype i = 0; i < itemCount && !file.hasFailed(); ++i)
        file.append((i == 0 ? "\n    " : ",\n    ") + itemJson(i + 1, itemAt(i)));
    // With no items the brackets close on one line as "[]"; otherwise "]" gets a line of its own.
    file.append(itemCount > 0 ? "\n  ]\n}\n" : "]\n}\n");
    if (Failed failed = file.close())
        return failed;

    if (Failed failed = PartFile::putInPlace(*part, target)) {
        // The subject is reset to album.json so the failure names the record rather than the part
        // file.
        failed->subject = target;
        return failed;
    }
    return {};
}

} // namespace AlbumRecord
