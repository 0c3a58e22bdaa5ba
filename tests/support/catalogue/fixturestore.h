// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

// Pages the tests put in front of the catalogue. One file per absolute address in
// the root folder, named by a hash of the address so that any bytes can be an
// address: a first line "STATUS CONTENT-TYPE", then the body as given. Extra
// response headers, if any, sit beside it in a ".headers" file, one "Name: value" a
// line, written before the page. The server reads the folder on every request, so pages may be
// added at any time.
namespace FixtureStore {

struct Fixture
{
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
};

bool write(const QString &root, const QByteArray &absoluteUrl, const Fixture &fixture);
std::optional<Fixture> read(const QString &root, const QByteArray &absoluteUrl);

// A hold on an address's answer, whatever it is, until the answer to another address
// has ended: its file ".hold" holds that other address.
bool writeHold(const QString &root, const QByteArray &absoluteUrl, const QByteArray &untilEndOf);
std::optional<QByteArray> readHold(const QString &root, const QByteArray &absoluteUrl);

// A failure served in place of an address's answer for its next `times` requests (every
// one with times -1): its file ".fail" holds the count left, then the fixture as a page
// file does; its headers sit in ".failheaders".
bool writeFailure(const QString &root, const QByteArray &absoluteUrl, int times,
                  const Fixture &fixture);
// The failure due for this request, its count taken down by one; none when none is left.
std::optional<Fixture> takeFailure(const QString &root, const QByteArray &absoluteUrl);

} // namespace FixtureStore
