// SPDX-License-Identifier: MIT
#include "client/runexpectations.h"

#include "client/fakesite.h"

#include <QFile>

namespace RunExpectations {

// Reads the file in one go. A file that is missing or cannot be opened gives an empty array, the
// same as an empty file, so callers cannot tell the two apart.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString completionSentence(const QString &setId, int count, const QString &address)
{
    // The text must match the program's byte for byte, including the two spaces before "Why".
    // count is printed as given, so zero gives "with 0 photos".
    return QStringLiteral("The Flickr Set '") + setId + QStringLiteral("' was downloaded with ") +
           QString::number(count) + QStringLiteral(" photos from url '") + address +
           QStringLiteral("' by Albumhaul.  Why not donate a dollar?");
}

QString completionSentence(const QString &setId, int count)
{
    // The address comes from FakeSite::setAddress, so the expected text follows whatever form that
    // helper gives the set's address.
    return completionSentence(setId, count, FakeSite::setAddress(setId));
}

QString alreadyThereNote(int photos)
{
    return QStringLiteral("  %1 of them were already in the folder.").arg(photos);
}

QString stoppedNote(qsizetype inFolder, qsizetype listed)
{
    // The verb agrees with listed only. listed 1 gives "1 photo is", and 0 or 2 give "photos are".
    // inFolder never changes it, as in "0 of the album's 1 photo is".
    return QStringLiteral("  The download was stopped before the end: %1 of the album's %2 %3 "
                          "in the folder.")
        .arg(inFolder)
        .arg(listed)
        .arg(listed == 1 ? QStringLiteral("photo is") : QStringLiteral("photos are"));
}

QString notDownloadedNote(int photos)
{
    return QStringLiteral("  %1 of these photos could not be downloaded.").arg(photos);
}

} // namespace RunExpectations
