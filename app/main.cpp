// SPDX-License-Identifier: MIT
#include "launchaddress.h"
#include "terminal/commandline.h"
#include "terminal/interruptflag.h"
#include "terminal/terminalrun.h"
#include "terminal/terminalview.h"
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
    const TerminalView::Verbosity verbosity = commandLine.quiet() ? TerminalView::Verbosity::Quiet
                                              : commandLine.verbose()
                                                  ? TerminalView::Verbosity::Verbose
                                                  : TerminalView::Verbosity::Normal;
    RunOptions options;
    options.parentFolder = commandLine.outputFolder();
    options.largest = commandLine.largest();
    options.embedMetadata = commandLine.embedMetadata();
    const int status = TerminalRun::downloadAll(commandLine.addresses(), options, verbosity);
    // Asked to end by SIGTERM or SIGHUP, the program ends by it, its run cleaned up.
    InterruptFlag::endByRaisingSignal();
    return status;
}

// True when the window has somewhere to open: a display named, or a platform chosen
// that needs none (offscreen, a framebuffer).
bool hasDisplay(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "-platform" || argument == "--platform" || argument == "-display" ||
            argument == "--display")
            return true;
    }
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    // A platform of its own (offscreen, a framebuffer) needs no display; xcb and wayland do.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return !platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland");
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
    if (commandLine.needsWindow() && !hasDisplay(argc, argv)) {
        if (commandLine.addresses().isEmpty()) {
            printTo(stderr, QStringLiteral("albumhaul: no display to open the window on; give "
                                           "an address to download it in the terminal.\n"));
            return 1;
        }
        printTo(stderr, QStringLiteral("albumhaul: no display: downloading in the terminal, "
                                       "as with --no-window.\n"));
        CommandLine inTerminal = commandLine;
        inTerminal.runInTerminalForWantOfDisplay();
        return runInTerminal(argc, argv, inTerminal);
    }
    if (commandLine.needsWindow())
        return runWindow(argc, argv, commandLine);
    return runInTerminal(argc, argv, commandLine);
}
