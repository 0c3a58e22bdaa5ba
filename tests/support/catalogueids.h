#pragma once

#include <QString>

#include <optional>

// Every id of the fake catalogue is derived from the set id alone, so the server
// keeps no state and the tests can predict each address it shows.
namespace CatalogueIds {

inline constexpr int PhotosPerPage = 18;

inline const QString WebHost = QStringLiteral("www.flickr.com");
inline const QString Owner = QStringLiteral("tester");
// The set a Guest Pass leads to.
inline const QString GuestPassSet = QStringLiteral("72157600000000005");

// True for a non-empty run of digits.
bool isDigits(const QString &text);

// The set's last three digits read as a number.
int photoCount(const QString &setId);
// At least one page, so that an empty set still has a page to show.
int pageCount(const QString &setId);

// k counts from 1. The set id followed by k in three digits: distinct for every
// set and every photo.
QString photoId(const QString &setId, int k);

struct PhotoRef
{
    QString setId;
    int k = 0;
};
// The set and position a photo id stands for; nothing when k is outside the set.
std::optional<PhotoRef> parsePhotoId(const QString &photoId);

QString secret(const QString &photoId);
int farm(const QString &photoId);
int server(const QString &photoId);

// "farmF.static.flickr.com"
QString imageHost(const QString &photoId);
// "http://farmF.static.flickr.com/SERVER/PHOTOID_SECRET" + variant + ".jpg"
QString imageUrl(const QString &photoId, const QString &variant);

// "/photos/tester/PHOTOID/in/set-SETID/"
QString photoLink(const QString &setId, const QString &photoId);
// "/photos/tester/sets/SETID/"
QString setLink(const QString &setId);

} // namespace CatalogueIds
