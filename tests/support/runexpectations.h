#pragma once

#include <QByteArray>
#include <QString>

// What a run through the window leaves behind, as the app tests expect it.
namespace RunExpectations {

// The whole file, or nothing when it cannot be read.
QByteArray readFile(const QString &path);

// The sentence a run over the fake site's set shows and writes when it has gone
// through `count` photos.
QString completionSentence(const QString &setId, int count);

} // namespace RunExpectations
