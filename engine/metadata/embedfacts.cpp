// SPDX-License-Identifier: MIT
#include "metadata/embedfacts.h"

#include <cmath>
#include <exiv2/exiv2.hpp>
#include <exiv2/webpimage.hpp>
#include <mutex>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Where one fact can live in an image; a fact held in any of them counts as held.
struct Homes
{
    const char *xmp;
    const char *iptc;
    const char *others[2];
};

const Homes Title{"Xmp.dc.title", "Iptc.Application2.ObjectName", {"Exif.Image.XPTitle"}};
const Homes Description{
    "Xmp.dc.description", "Iptc.Application2.Caption", {"Exif.Image.ImageDescription"}};
const Homes Tags{"Xmp.dc.subject", "Iptc.Application2.Keywords", {"Exif.Image.XPKeywords"}};
const Homes Creator{
    "Xmp.dc.creator", "Iptc.Application2.Byline", {"Exif.Image.Artist", "Exif.Image.XPAuthor"}};
const Homes Source{"Xmp.dc.source", nullptr, {}};
const Homes Rights{"Xmp.dc.rights", "Iptc.Application2.Copyright", {"Exif.Image.Copyright"}};
const Homes WebStatement{"Xmp.xmpRights.WebStatement", nullptr, {}};
const Homes DateTaken{"Xmp.photoshop.DateCreated",
                      "Iptc.Application2.DateCreated",
                      {"Exif.Photo.DateTimeOriginal", "Xmp.exif.DateTimeOriginal"}};
const Homes Location{"Xmp.exif.GPSLatitude", nullptr, {"Exif.GPSInfo.GPSLatitude"}};

// The longest each IPTC dataset may be, in bytes (IIM 4.2).
constexpr std::size_t IptcTitleBytes = 64;
constexpr std::size_t IptcCaptionBytes = 2000;
constexpr std::size_t IptcKeywordBytes = 64;
constexpr std::size_t IptcBylineBytes = 32;
constexpr std::size_t IptcCopyrightBytes = 128;
// ESC % G: the IPTC envelope's mark for UTF-8 text.
const std::string IptcUtf8 = "\x1b%G";

std::mutex xmpToolkitMutex;

void lockXmpToolkit(void *, bool lock)
{
    if (lock)
        xmpToolkitMutex.lock();
    else
        xmpToolkitMutex.unlock();
}

// Exiv2's XMP toolkit is set up once for the process and told how to lock, since
// downloads may embed from more than one thread. Its messages are muted: a failure is
// reported by the result, and a terminal run must not fill with the library's notes.
void prepareExiv2()
{
    static std::once_flag prepared;
    std::call_once(prepared, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(lockXmpToolkit, nullptr);
    });
}

// XML 1.0 has no place for most control characters; a title may carry them.
std::string xmlText(const QString &text)
{
    QString clean = text;
    clean.removeIf([](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\n' && u != u'\t' && u != u'\r') || u == 0xFFFE || u == 0xFFFF;
    });
    return clean.toStdString();
}

// At most the given number of bytes of UTF-8, never cutting a character.
std::string utf8Prefix(std::string text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

bool isBlank(const std::string &text)
{
    return text.find_first_not_of(std::string(" \t\r\n\0", 5)) == std::string::npos;
}

bool isAscii(const std::string &text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

class FactWriter
{
public:
    FactWriter(Exiv2::Image &image, bool isJpeg) : m_image(image), m_isJpeg(isJpeg) {}

    bool changed() const { return m_changed; }

    void write(const ItemFacts &facts)
    {
        if (!facts.title.isEmpty() && !holds(Title)) {
            addLangAlt(Title.xmp, facts.title);
            addIptc(Title.iptc, utf8Prefix(xmlText(facts.title), IptcTitleBytes));
        }
        if (!facts.description.isEmpty() && !holds(Description)) {
            addLangAlt(Description.xmp, facts.description);
            addIptc(Description.iptc, utf8Prefix(xmlText(facts.description), IptcCaptionBytes));
        }
        if (!facts.tags.isEmpty() && !holds(Tags))
            addTags(facts.tags);
        if (!facts.ownerName.isEmpty() && !holds(Creator)) {
            addArray(Creator.xmp, Exiv2::xmpSeq, {facts.ownerName});
            addIptc(Creator.iptc, utf8Prefix(xmlText(facts.ownerName), IptcBylineBytes));
        }
        if (!facts.page.isEmpty() && !holds(Source))
            addXmpText(Source.xmp, facts.page);
        if (facts.licence)
            writeLicence(*facts.licence);
        if (!facts.taken.isEmpty() && !holds(DateTaken))
            writeDateTaken(facts.taken, facts.takenPrecision);
        if (facts.place && !holds(Location))
            writePlace(*facts.place);
    }

private:
    void writeLicence(const Licence &licence)
    {
        // An unknown number says nothing that could be written as the licence.
        if (licence.name == u"unknown")
            return;
        if (!holds(Rights)) {
            addLangAlt(Rights.xmp, licence.name);
            addIptc(Rights.iptc, utf8Prefix(xmlText(licence.name), IptcCopyrightBytes));
        }
        if (!licence.url.isEmpty() && !holds(WebStatement))
            addXmpText(WebStatement.xmp, licence.url);
    }

    // XMP dates carry their own precision ("2011-06", "1950"); IPTC's need a whole
    // date, and its time would need a zone the camera never gave, so it gets the day.
    void writeDateTaken(const QString &taken, TakenPrecision precision)
    {
        switch (precision) {
        case TakenPrecision::Second:
            addXmpText(DateTaken.xmp, taken);
            break;
        case TakenPrecision::Month:
            addXmpText(DateTaken.xmp, taken.left(7));
            break;
        case TakenPrecision::Year:
        case TakenPrecision::Circa:
            addXmpText(DateTaken.xmp, taken.left(4));
            break;
        }
        const QDate date = QDate::fromString(taken.left(10), Qt::ISODate);
        // A date is plain ASCII: any character set takes it.
        if (precision == TakenPrecision::Second && date.isValid() && iptcTakes(std::string())) {
            Exiv2::DateValue value(date.year(), date.month(), date.day());
            addIptcValue(DateTaken.iptc, value);
        }
    }

    void writePlace(const Place &place)
    {
        if (m_isJpeg)
            addExifPlace(place);
        else
            addXmpPlace(place);
    }

    // Degrees, minutes and seconds as EXIF rationals, to a ten-thousandth of a second.
    static Exiv2::URationalValue exifCoordinate(double degrees)
    {
        constexpr long long Unit = 10000;
        const long long total = std::llround(std::fabs(degrees) * 3600 * Unit);
        Exiv2::URationalValue value;
        value.value_.push_back({uint32_t(total / (3600 * Unit)), 1});
        value.value_.push_back({uint32_t(total / (60 * Unit) % 60), 1});
        value.value_.push_back({uint32_t(total % (60 * Unit)), uint32_t(Unit)});
        return value;
    }

    void addExifPlace(const Place &place)
    {
        Exiv2::ExifData &exif = m_image.exifData();
        if (!holdsKey("Exif.GPSInfo.GPSVersionID"))
            exif["Exif.GPSInfo.GPSVersionID"] = "2 2 0 0";
        exif["Exif.GPSInfo.GPSLatitudeRef"] = place.latitude < 0 ? "S" : "N";
        exif["Exif.GPSInfo.GPSLatitude"] = exifCoordinate(place.latitude);
        exif["Exif.GPSInfo.GPSLongitudeRef"] = place.longitude < 0 ? "W" : "E";
        exif["Exif.GPSInfo.GPSLongitude"] = exifCoordinate(place.longitude);
        m_changed = true;
    }

    // XMP's GPSCoordinate: "DDD,MM.mmmmmmK", degrees and decimal minutes.
    static QString xmpCoordinate(double degrees, char positive, char negative)
    {
        constexpr long long Unit = 1000000;
        const long long total = std::llround(std::fabs(degrees) * 60 * Unit);
        return QStringLiteral("%1,%2.%3%4")
            .arg(total / (60 * Unit))
            .arg(total / Unit % 60, 2, 10, QLatin1Char('0'))
            .arg(total % Unit, 6, 10, QLatin1Char('0'))
            .arg(QLatin1Char(degrees < 0 ? negative : positive));
    }

    void addXmpPlace(const Place &place)
    {
        if (!holdsKey("Xmp.exif.GPSVersionID"))
            addXmpText("Xmp.exif.GPSVersionID", QStringLiteral("2.2.0.0"));
        addXmpText("Xmp.exif.GPSLatitude", xmpCoordinate(place.latitude, 'N', 'S'));
        addXmpText("Xmp.exif.GPSLongitude", xmpCoordinate(place.longitude, 'E', 'W'));
    }

    void addTags(const QStringList &tags)
    {
        addArray(Tags.xmp, Exiv2::xmpBag, tags);
        for (const QString &tag : tags) {
            // A keyword cut short would be another keyword: a long one stays in XMP only.
            const std::string keyword = xmlText(tag);
            if (keyword.size() <= IptcKeywordBytes)
                addIptc(Tags.iptc, keyword);
        }
    }

    bool holds(const Homes &homes) const
    {
        if (holdsKey(homes.xmp) || (homes.iptc && holdsKey(homes.iptc)))
            return true;
        for (const char *key : homes.others)
            if (key && holdsKey(key))
                return true;
        return false;
    }

    bool holdsKey(const std::string &key) const
    {
        if (key.starts_with("Xmp.")) {
            const Exiv2::XmpData &xmp = m_image.xmpData();
            const auto found = xmp.findKey(Exiv2::XmpKey(key));
            return found != xmp.end() && !isBlank(found->toString());
        }
        if (key.starts_with("Iptc.")) {
            const Exiv2::IptcData &iptc = m_image.iptcData();
            const auto found = iptc.findKey(Exiv2::IptcKey(key));
            return found != iptc.end() && !isBlank(found->toString());
        }
        const Exiv2::ExifData &exif = m_image.exifData();
        const auto found = exif.findKey(Exiv2::ExifKey(key));
        return found != exif.end() && found->size() > 0 &&
               (found->typeId() != Exiv2::asciiString || !isBlank(found->toString()));
    }

    void addLangAlt(const char *key, const QString &text)
    {
        Exiv2::LangAltValue value;
        value.value_["x-default"] = xmlText(text);
        m_image.xmpData().add(Exiv2::XmpKey(key), &value);
        m_changed = true;
    }

    void addArray(const char *key, Exiv2::TypeId type, const QStringList &items)
    {
        Exiv2::XmpArrayValue value(type);
        for (const QString &item : items)
            value.read(xmlText(item)); // appends the item as it is
        m_image.xmpData().add(Exiv2::XmpKey(key), &value);
        m_changed = true;
    }

    void addXmpText(const char *key, const QString &text)
    {
        Exiv2::XmpTextValue value;
        value.value_ = xmlText(text);
        m_image.xmpData().add(Exiv2::XmpKey(key), &value);
        m_changed = true;
    }

    // IPTC lives in JPEGs only here. Text joins an image's own IPTC only where that is
    // marked UTF-8, or is plain ASCII that reads the same in any character set.
    bool iptcTakes(const std::string &text) const
    {
        if (!m_isJpeg)
            return false;
        const Exiv2::IptcData &iptc = m_image.iptcData();
        if (iptc.empty())
            return true;
        const auto charset = iptc.findKey(Exiv2::IptcKey("Iptc.Envelope.CharacterSet"));
        return (charset != iptc.end() && charset->toString() == IptcUtf8) || isAscii(text);
    }

    void addIptc(const char *key, const std::string &text)
    {
        if (text.empty() || !iptcTakes(text))
            return;
        Exiv2::StringValue value(text);
        addIptcValue(key, value);
    }

    void addIptcValue(const char *key, Exiv2::Value &value)
    {
        Exiv2::IptcData &iptc = m_image.iptcData();
        if (iptc.empty()) {
            Exiv2::StringValue utf8(IptcUtf8);
            iptc.add(Exiv2::IptcKey("Iptc.Envelope.CharacterSet"), &utf8);
        }
        iptc.add(Exiv2::IptcKey(key), &value);
        m_changed = true;
    }

    Exiv2::Image &m_image;
    const bool m_isJpeg;
    bool m_changed = false;
};

bool isEmbeddable(int imageType)
{
    return imageType == Exiv2::ImageType::jpeg || imageType == Exiv2::ImageType::png ||
           imageType == Exiv2::ImageType::webp;
}

const Exiv2::byte *bytesOf(const QByteArray &data)
{
    return reinterpret_cast<const Exiv2::byte *>(data.constData());
}

QByteArray contentOf(Exiv2::BasicIo &io)
{
    if (io.open() != 0)
        return {};
    QByteArray content(qsizetype(io.size()), Qt::Uninitialized);
    const long read =
        io.read(reinterpret_cast<Exiv2::byte *>(content.data()), long(content.size()));
    io.close();
    return read == long(content.size()) ? content : QByteArray();
}

// What was written reads back as the same kind of image, its metadata whole.
bool readsBack(const QByteArray &written, int imageType)
{
    const auto image = Exiv2::ImageFactory::open(bytesOf(written), long(written.size()));
    if (image.get() == nullptr || image->imageType() != imageType)
        return false;
    image->readMetadata();
    return image->xmpPacket().empty() || !image->xmpData().empty();
}

} // namespace

std::optional<QByteArray> withFactsEmbedded(const QByteArray &original, const ItemFacts &facts)
{
    prepareExiv2();
    try {
        const int type = Exiv2::ImageFactory::getType(bytesOf(original), long(original.size()));
        if (!isEmbeddable(type))
            return std::nullopt;
        const auto image = Exiv2::ImageFactory::open(bytesOf(original), long(original.size()));
        if (image.get() == nullptr)
            return std::nullopt;
        image->readMetadata();
        // A packet the toolkit could not read would be replaced by ours, and lost.
        if (!image->xmpPacket().empty() && image->xmpData().empty())
            return std::nullopt;
        FactWriter writer(*image, type == Exiv2::ImageType::jpeg);
        writer.write(facts);
        if (!writer.changed())
            return original;
        image->writeMetadata();
        const QByteArray written = contentOf(image->io());
        if (written.isEmpty() || !readsBack(written, type))
            return std::nullopt;
        return written;
    } catch (const std::exception &) {
        // Exiv2 throws on images it cannot read or write; the image then stays as it was.
        return std::nullopt;
    }
}

bool embedFacts(const QString &path, const ItemFacts &facts)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || !info.isWritable())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray original = file.readAll();
    file.close();
    const std::optional<QByteArray> embedded = withFactsEmbedded(original, facts);
    if (!embedded)
        return false;
    if (*embedded == original)
        return true;
    // Unbuffered: Qt 6.4's QSaveFile commits a file whose buffered bytes failed to flush
    // (a full disk), which would put a cut image in place of a whole one.
    QSaveFile replacement(path);
    if (!replacement.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (replacement.write(*embedded) != embedded->size()) {
        replacement.cancelWriting();
        return false;
    }
    return replacement.commit();
}
