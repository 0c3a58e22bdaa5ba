/*
 * Test helpers: a file's bytes, empty when it cannot be opened, and the completion sentence the
 * downloader gives for a set at its fake-site address.
 */
#include "runexpectations.h"

#include "fakesite.h"
#include "setdownloader.h"

#include <QFile>

namespace RunExpectations {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString completionSentence(const QString &setId, int count)
{
    return SetDownloader::completionMessage(setId, count, FakeSite::setAddress(setId));
}

} // namespace RunExpectations
