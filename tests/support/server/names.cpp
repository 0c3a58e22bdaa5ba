// SPDX-License-Identifier: MIT
#include "server/names.h"

#include "catalogue/catalogueids.h"
#include "catalogue/imagebytes.h"

#include <functional>
#include <map>
#include <QCryptographicHash>

using namespace CatalogueIds;

namespace Names {

namespace {

// One entry of the name table: the argument placeholders shown by usage, how many arguments print
// requires, and the function that turns exactly that many strings into output bytes.
struct Kind
{
    QString arguments;
    // print compares this with the argument count left after the kind is removed, so each lambda
    // below may index a[0] up to a[argumentCount - 1] without its own bounds checks.
    qsizetype argumentCount;
    std::function<QByteArray(const QStringList &)> print;
};

// Each text kind ends its output with one newline so a script reads it as one line; image-bytes
// alone writes raw bytes without it.
QByteArray line(const QString &text)
{
    return text.toUtf8() + '\n';
}

// QString::toInt gives 0 for text that is not a number, so a malformed K, MODE or COUNT still
// prints a name instead of failing.
int number(const QString &text)
{
    return text.toInt();
}

const std::map<QString, Kind> &kinds()
{
    // Built once on first use; std::map keeps the kinds sorted by name, so usage lists them in
    // that order, e.g. album-address before image-bytes.
    static const std::map<QString, Kind> table = {
        {QStringLiteral("large-file"),
         {QStringLiteral("SETID K"), 2,
          [](const QStringList &a) -> QByteArray {
              return line(largeFileName(a[0], number(a[1])));
          }}},
        {QStringLiteral("medium-file"),
         {QStringLiteral("SETID K"), 2,
          [](const QStringList &a) -> QByteArray {
              return line(mediumFileName(a[0], number(a[1])));
          }}},
        {QStringLiteral("large-address"),
         {QStringLiteral("SETID K"), 2,
          [](const QStringList &a) -> QByteArray {
              // The same photo address as medium-address but with the "_b" size suffix passed to
              // imageUrl; both append the fixed query ?v=0.
              return line(imageUrl(photoId(a[0], number(a[1])), QStringLiteral("_b")) +
                          QStringLiteral("?v=0"));
          }}},
        {QStringLiteral("medium-address"),
         {QStringLiteral("SETID K"), 2,
          [](const QStringList &a) -> QByteArray {
              return line(imageUrl(photoId(a[0], number(a[1])), QString()) +
                          QStringLiteral("?v=0"));
          }}},
        {QStringLiteral("album-id"),
         {QStringLiteral("MODE COUNT"), 2,
          [](const QStringList &a) -> QByteArray {
              // MODE and FORM arrive as integers and are cast straight to the enums; their ranges
              // appear only in the usage text.
              return line(albumId(static_cast<AlbumMode>(number(a[0])), number(a[1])));
          }}},
        {QStringLiteral("album-id-in-form"),
         {QStringLiteral("MODE COUNT FORM"), 3,
          [](const QStringList &a) -> QByteArray {
              return line(albumId(static_cast<AlbumMode>(number(a[0])), number(a[1]),
                                  static_cast<AlbumPageForm>(number(a[2]))));
          }}},
        {QStringLiteral("album-file"),
         {QStringLiteral("ALBUMID K SUFFIX"), 3,
          [](const QStringList &a) -> QByteArray {
              return line(albumFileName(a[0], number(a[1]), a[2]));
          }}},
        {QStringLiteral("album-address"),
         {QStringLiteral("ALBUMID K SUFFIX"), 3,
          [](const QStringList &a) -> QByteArray {
              return line(albumImageUrl(a[0], number(a[1]), a[2]));
          }}},
        {QStringLiteral("image-bytes"),
         {QStringLiteral("URL"), 1,
          [](const QStringList &a) -> QByteArray { return FakeImages::bytesFor(a[0]); }}},
        {QStringLiteral("image-bytes-sha1"),
         {QStringLiteral("URL"), 1,
          [](const QStringList &a) -> QByteArray {
              // Hashes the same bytes image-bytes would write and prints the SHA-1 as lowercase
              // hex plus a newline, so a script can compare a download without handling binary
              // output.
              return QCryptographicHash::hash(FakeImages::bytesFor(a[0]), QCryptographicHash::Sha1)
                         .toHex() +
                     '\n';
          }}},
    };
    return table;
}

} // namespace

QString usage()
{
    QString text =
        QStringLiteral("Names, printed without starting a server (--name KIND ARGS...):\n");
    for (const auto &[name, kind] : kinds())
        text += QStringLiteral("  --name ") + name + QLatin1Char(' ') + kind.arguments +
                QLatin1Char('\n');
    return text + QStringLiteral("  (image-bytes writes the image's bytes themselves; MODE is 0 to "
                                 "5, FORM 0 to 2)\n");
}

std::optional<QByteArray> print(const QStringList &kindAndArguments)
{
    // value(0) yields an empty string for an empty list, which matches no kind, so an empty
    // argument list returns nothing instead of reading past the end.
    const auto found = kinds().find(kindAndArguments.value(0));
    // Example: {"album-file", "x", "3"} has 2 arguments after the kind against the 3 album-file
    // needs, so nothing is returned.
    if (found == kinds().end() || kindAndArguments.size() - 1 != found->second.argumentCount)
        return std::nullopt;
    // mid(1) drops the kind so each lambda sees its own arguments starting at a[0].
    return found->second.print(kindAndArguments.mid(1));
}

} // namespace Names
