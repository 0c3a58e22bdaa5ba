// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// What a run leaves behind, as every test that runs one expects it.
namespace RunExpectations {

// The whole file, or nothing when it cannot be read.
QByteArray readFile(const QString &path);

// The sentence a run shows and writes when it has gone through `count` photos of the
// set at the address; spelled out here rather than taken from the program.
QString completionSentence(const QString &setId, int count, const QString &address);
// The same for the fake site's own set of that id.
QString completionSentence(const QString &setId, int count);

// The sentences that follow it when they apply, each with the two spaces before it.
QString alreadyThereNote(int photos);
QString notDownloadedNote(int photos);
// The sentence that ends a stopped run's message: what the folder holds of the album.
QString stoppedNote(qsizetype inFolder, qsizetype listed);

// What a run says of an address that leads to no set or album of the service.
inline const QString AddressError =
    QStringLiteral("ERROR!  Please provide a properly formatted Flickr Set URL!");

} // namespace RunExpectations
