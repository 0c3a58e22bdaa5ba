// SPDX-License-Identifier: MIT
#include "terminal/commandline.h"

#include <cstring>
#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

const char *const NoWindowName = "no-window";

// The spellings that QCommandLineParser's help and version options answer to.
const char *const TerminalFlags[] = {"-h", "-?",        "--help",     "--help-all",
                                     "-v", "--version", "--no-window"};

} // namespace

bool CommandLine::wantsTerminal(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        for (const char *flag : TerminalFlags) {
            if (std::strcmp(argv[i], flag) == 0)
                return true;
        }
    }
    return false;
}

CommandLine::CommandLine() : CommandLine(QCoreApplication::arguments()) {}

CommandLine::CommandLine(const QStringList &arguments)
{
    parse(arguments);
}

QString CommandLine::versionText()
{
    return QStringLiteral("Albumhaul ") + QStringLiteral(ALBUMHAUL_VERSION);
}

void CommandLine::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Downloads every photo of a Flickr set into ~/Desktop/<set number>/.\n"
                       "With an address, opens the window with that address in the field;\n"
                       "with --no-window, downloads each address in turn in the terminal."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption noWindow(
        QString::fromLatin1(NoWindowName),
        QStringLiteral("Download in the terminal, without a window or a display. Ctrl+C stops "
                       "after the current photo. Exit status: 0 every listed photo is in the "
                       "set folder; 1 an error before any download; 2 a command line it cannot "
                       "understand; 3 some photos were not downloaded or the album could only "
                       "partly be listed; 130 stopped by Ctrl+C."));
    parser.addOption(noWindow);
    parser.addPositionalArgument(QStringLiteral("address"),
                                 QStringLiteral("The address of a set page or of a Guest Pass."),
                                 QStringLiteral("[address...]"));

    if (!parser.parse(arguments)) {
        m_error = parser.errorText();
        return;
    }
    m_helpText = parser.helpText();
    m_help = parser.isSet(help) || parser.isSet(QStringLiteral("help-all"));
    m_version = parser.isSet(version);
    m_noWindow = parser.isSet(noWindow);
    m_addresses = parser.positionalArguments();
    if (m_noWindow && m_addresses.isEmpty() && !m_help && !m_version)
        m_error = QStringLiteral("--no-window needs at least one address.");
}
