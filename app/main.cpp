#include "app.h"
#include "commandline.h"
#include "terminalrun.h"
#include "window1.h"

#include <QCoreApplication>
#include <QIcon>
#include <QLineEdit>

#include <cstdio>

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

// An address from the command line (or a launcher's %u) lands in the field as if
// pasted: selected, and nothing starts until the user asks.
void prefillAddress(const QStringList &addresses)
{
    if (addresses.isEmpty())
        return;
    Window1 &window = Window1::instance();
    window.urlfield()->setText(addresses.first());
    window.urlfield_Open();
}

int runWindow(int argc, char **argv)
{
    App app(argc, argv);
    describeApplication();
    const CommandLine commandLine;
    if (!commandLine.isValid())
        return refuse(commandLine);
    QApplication::setWindowIcon(applicationIcon());
    Window1::instance();
    prefillAddress(commandLine.addresses());
    return App::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    if (CommandLine::wantsTerminal(argc, argv))
        return runInTerminal(argc, argv);
    return runWindow(argc, argv);
}
