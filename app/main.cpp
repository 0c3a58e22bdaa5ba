// SPDX-License-Identifier: MIT
#include "launchaddress.h"
#include "terminal/commandline.h"
#include "terminal/interruptflag.h"
#include "terminal/terminalrun.h"
#include "windows/app.h"

#include <cstdio>
#include <QCoreApplication>
#include <QIcon>

namespace {

void describeApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Albumhaul"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ALBUMHAUL_VERSION));
}

void printTo(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

int refuse(const CommandLine &commandLine)
{
    printTo(stderr, QStringLiteral("albumhaul: ") + commandLine.errorText() +
                        QStringLiteral("\nTry 'albumhaul --help'.\n"));
    return CommandLine::UsageError;
}

// Help, version and terminal downloads: a QCoreApplication, so no display is needed.
int runInTerminal(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    describeApplication();
    const CommandLine commandLine;
    if (!commandLine.isValid())
        return refuse(commandLine);
    if (commandLine.helpRequested()) {
        printTo(stdout, commandLine.helpText());
        return 0;
    }
    if (commandLine.versionRequested()) {
        printTo(stdout, CommandLine::versionText() + u'\n');
        return 0;
    }
    return TerminalRun::downloadAll(commandLine.addresses());
}

QIcon applicationIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/albumhaul-%1.png").arg(size), QSize(size, size));
    return icon;
}

int runWindow(int argc, char **argv)
{
    App app(argc, argv);
    describeApplication();
    const CommandLine commandLine;
    if (!commandLine.isValid())
        return refuse(commandLine);
    InterruptFlag::installEndAtOnce();
    QApplication::setWindowIcon(applicationIcon());
    showLaunchAddress(commandLine.addresses());
    return App::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    if (CommandLine::wantsTerminal(argc, argv))
        return runInTerminal(argc, argv);
    return runWindow(argc, argv);
}
