// SPDX-License-Identifier: MIT
#include "windows/scriptrunner.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

namespace ScriptRunner {

namespace {

const QString OpenUrlVerb = QStringLiteral("open-url");

// Only web pages: a script must not be able to start a local program through a
// file: or custom-scheme address.
QUrl webAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    if (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https"))
        return {};
    return url;
}

// The address an "open-url" line names; invalid for any other line.
QUrl openUrlAddress(const QString &line)
{
    const qsizetype space = line.indexOf(u' ');
    if (space < 0 || line.left(space) != OpenUrlVerb)
        return {};
    return webAddress(line.mid(space + 1).trimmed());
}

} // namespace

QString resourcePath(int number)
{
    return QStringLiteral(":/scripts/%1.script").arg(number);
}

bool runText(const QString &script)
{
    // Nothing runs unless every line is understood, so a damaged script does no half-job.
    QList<QUrl> addresses;
    for (const QString &rawLine : script.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty())
            continue;
        const QUrl address = openUrlAddress(line);
        if (!address.isValid())
            return false;
        addresses.append(address);
    }
    bool allOpened = true;
    for (const QUrl &address : addresses)
        allOpened = QDesktopServices::openUrl(address) && allOpened;
    return allOpened;
}

bool run(int number)
{
    QFile file(resourcePath(number));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return runText(QString::fromUtf8(file.readAll()));
}

} // namespace ScriptRunner
