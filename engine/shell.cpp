#include "shell.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace {

QProcessEnvironment commandEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // grep and sed must see bytes: in a UTF-8 locale one stray Latin-1 byte makes grep
    // treat a whole page as binary and drop every link after it.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    // These would make bash read a file or change echo's behaviour before our line runs.
    for (const char *name : {"BASH_ENV", "ENV", "SHELLOPTS", "BASHOPTS", "POSIXLY_CORRECT",
                             "CDPATH", "GLOBIGNORE"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

} // namespace

void Shell::Execute(const QString &commandLine)
{
    QProcess process;
    process.setProgram(QStringLiteral("/bin/bash"));
    process.setArguments({QStringLiteral("--noprofile"), QStringLiteral("--norc"),
                          QStringLiteral("-c"), commandLine});
    process.setProcessEnvironment(commandEnvironment());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);
    // No time limit here: the commands bound their own network waits.
    process.waitForFinished(-1);
    QByteArray output = process.readAllStandardOutput();
    output.replace('\n', '\r');
    m_result = QString::fromUtf8(output);
}
