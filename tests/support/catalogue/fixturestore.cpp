// SPDX-License-Identifier: MIT
#include "catalogue/fixturestore.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>

namespace FixtureStore {

namespace {

QString pathFor(const QString &root, const QByteArray &absoluteUrl,
                const QString &extension = QStringLiteral(".page"))
{
    // Forty hex digits of the address's SHA-1 make a file name from any bytes; the page, headers,
    // hold and failure files of one address share it and differ by extension.
    const QByteArray hash = QCryptographicHash::hash(absoluteUrl, QCryptographicHash::Sha1).toHex();
    return root + QLatin1Char('/') + QString::fromLatin1(hash) + extension;
}

bool writeHeaders(const QString &path, const QList<std::pair<QByteArray, QByteArray>> &headers)
{
    // Empty headers delete a leftover file, so rewriting a page without headers drops the old
    // ones; true when none existed.
    if (headers.isEmpty())
        return !QFile::exists(path) || QFile::remove(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const auto &[name, value] : headers)
        file.write(name + ": " + value + '\n');
    return file.commit();
}

QList<std::pair<QByteArray, QByteArray>> readHeaders(const QString &path)
{
    QList<std::pair<QByteArray, QByteArray>> headers;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return headers;
    // A trailing newline leaves an empty last piece; it, and any line with no name before a colon,
    // is skipped. Only the value is trimmed.
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            headers.emplace_back(line.left(colon), line.mid(colon + 1).trimmed());
    }
    return headers;
}

bool writeFailureFile(const QString &path, int times, const Fixture &fixture)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The same first line as a page's, with the count left in front: "TIMES STATUS CONTENT-TYPE".
    file.write(QByteArray::number(times) + ' ' + QByteArray::number(fixture.status) + ' ' +
               fixture.contentType + '\n');
    file.write(fixture.body);
    return file.commit();
}

} // namespace

bool write(const QString &root, const QByteArray &absoluteUrl, const Fixture &fixture)
{
    // Headers go first; if they fail, the page is left as it was.
    if (!writeHeaders(pathFor(root, absoluteUrl, QStringLiteral(".headers")), fixture.headers))
        return false;
    // Replaced in one rename, so the server never reads half a page.
    QSaveFile file(pathFor(root, absoluteUrl));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QByteArray::number(fixture.status) + ' ' + fixture.contentType + '\n');
    file.write(fixture.body);
    return file.commit();
}

std::optional<Fixture> read(const QString &root, const QByteArray &absoluteUrl)
{
    // An empty root would make the path "/" plus the hash, at the file system root, so it counts
    // as no store.
    if (root.isEmpty())
        return std::nullopt;
    QFile file(pathFor(root, absoluteUrl));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray content = file.readAll();
    const qsizetype lineEnd = content.indexOf('\n');
    // Without a newline there is no status line, so the file is no page.
    if (lineEnd < 0)
        return std::nullopt;
    const QByteArray firstLine = content.left(lineEnd);
    const qsizetype space = firstLine.indexOf(' ');
    Fixture fixture;
    // "200 text/html; charset=utf-8" gives 200 and "text/html; charset=utf-8"; with no space the
    // whole line is read as the status and the type is empty.
    fixture.status = firstLine.left(space).toInt();
    fixture.contentType = space < 0 ? QByteArray() : firstLine.mid(space + 1);
    fixture.body = content.mid(lineEnd + 1);
    fixture.headers = readHeaders(pathFor(root, absoluteUrl, QStringLiteral(".headers")));
    return fixture;
}

bool writeHold(const QString &root, const QByteArray &absoluteUrl, const QByteArray &untilEndOf)
{
    QSaveFile file(pathFor(root, absoluteUrl, QStringLiteral(".hold")));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(untilEndOf);
    return file.commit();
}

std::optional<QByteArray> readHold(const QString &root, const QByteArray &absoluteUrl)
{
    if (root.isEmpty())
        return std::nullopt;
    QFile file(pathFor(root, absoluteUrl, QStringLiteral(".hold")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An empty file still counts as a hold, on an empty address.
    return file.readAll();
}

bool writeFailure(const QString &root, const QByteArray &absoluteUrl, int times,
                  const Fixture &fixture)
{
    // Because of &&, the failure file is written only after its headers are.
    return writeHeaders(pathFor(root, absoluteUrl, QStringLiteral(".failheaders")),
                        fixture.headers) &&
           writeFailureFile(pathFor(root, absoluteUrl, QStringLiteral(".fail")), times, fixture);
}

std::optional<Fixture> takeFailure(const QString &root, const QByteArray &absoluteUrl)
{
    if (root.isEmpty())
        return std::nullopt;
    const QString path = pathFor(root, absoluteUrl, QStringLiteral(".fail"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray content = file.readAll();
    // Closed before QSaveFile may replace the same path.
    file.close();
    const qsizetype lineEnd = content.indexOf('\n');
    // "TIMES STATUS CONTENT-TYPE", the type perhaps with spaces of its own.
    const QByteArray firstLine = content.left(lineEnd);
    const QList<QByteArray> words = firstLine.split(' ');
    const int times = words.value(0).toInt();
    // A count of 0 means the failure is spent; its file stays, and each later call gives none.
    if (lineEnd < 0 || words.size() < 3 || times == 0)
        return std::nullopt;
    Fixture fixture;
    fixture.status = words.at(1).toInt();
    // The type is everything after the first two words and their spaces, so spaces inside it are
    // kept.
    fixture.contentType = firstLine.mid(words.at(0).size() + words.at(1).size() + 2);
    fixture.body = content.mid(lineEnd + 1);
    fixture.headers = readHeaders(pathFor(root, absoluteUrl, QStringLiteral(".failheaders")));
    // A negative count is never rewritten and so fails every request; a positive one goes down by
    // one: "2 503 text/plain" becomes "1 503 text/plain", then "0", then none. If the rewrite
    // fails, nothing is served.
    if (times > 0 && !writeFailureFile(path, times - 1, fixture))
        return std::nullopt;
    return fixture;
}

} // namespace FixtureStore
