/*
 * Expected results for runs through the window. The completion sentence is SetText's message for
 * the fake site's own set address.
 */
#include "runexpectations.h"

#include "fakesite.h"
#include "settext.h"

#include <QFile>

namespace RunExpectations {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString completionSentence(const QString &setId, int count)
{
    return SetText::completionMessage(setId, count, FakeSite::setAddress(setId));
}

} // namespace RunExpectations
