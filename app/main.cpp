// SPDX-License-Identifier: MIT
#include "launchaddress.h"
#include "terminal/commandline.h"
#include "terminal/interruptflag.h"
#include "terminal/terminalrun.h"
#include "windows/app.h"
#include "windows/window1.h"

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
    printTo(stderr, QStringLiteral("albumhaul: ") + commandLine.errorText() + u'\n' +
                        commandLine.usageText() + QStringLiteral("\nTry 'albumhaul --help'.\n"));
    return CommandLine::UsageError;
}

// Help, version and terminal downloads: a QCoreApplication, so no display is needed.
int runInTerminal(int argc, char **argv, const CommandLine &commandLine)
{
    if (commandLine.helpRequested()) {
        printTo(stdout, commandLine.helpText());
        return 0;
    }
    if (commandLine.versionRequested()) {
        printTo(stdout, CommandLine::versionText() + u'\n');
        return 0;
    }
    QCoreApplication app(argc, argv);
    describeApplication();
    RunOptions options;
    options.parentFolder = commandLine.outputFolder();
    options.largest = commandLine.originals();
    options.embedMetadata = commandLine.embedMetadata();
    return TerminalRun::downloadAll(commandLine.addresses(), options);
}

QIcon applicationIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/albumhaul-%1.png").arg(size), QSize(size, size));
    return icon;
}

int runWindow(int argc, char **argv, const CommandLine &commandLine)
{
    App app(argc, argv);
    describeApplication();
    InterruptFlag::installEndAtOnce();
    QApplication::setWindowIcon(applicationIcon());
    // The main window shows itself when made; the application releases it at exit.
    Window1 &window = Window1::instance();
    showLaunchAddress(window, commandLine.addresses());
    return App::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    // Read before any application object, so that a usage error needs no display.
    const CommandLine commandLine(argc, argv);
    if (!commandLine.isValid())
        return refuse(commandLine);
    if (commandLine.needsWindow())
        return runWindow(argc, argv, commandLine);
    return runInTerminal(argc, argv, commandLine);
}
