// SPDX-License-Identifier: MIT
#include "terminal/commandline.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace {

const char *const NoWindowName = "no-window";
const char *const ProgramName = "albumhaul";

// The options that QApplication, QCoreApplication and the X11 platform take out of the
// arguments before anyone else sees them, with one dash or two; the window never sees
// them, so neither does the parser.
struct QtOption
{
    const char *name;
    bool takesValue;
};
const QtOption QtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"geometry", true},
    {"qwindowicon", true},
    {"icon", true},
    {"qwindowtitle", true},
    {"title", true},
    {"session", true},
    {"style", true},
    {"stylesheet", true},
    {"display", true},
    {"name", true},
    {"visual", true},
    {"reverse", false},
    {"testability", false},
    {"widgetcount", false},
    {"nograb", false},
    {"dograb", false},
};
// These also take their value after an equals sign, in the same argument.
const char *const QtJoinedOptions[] = {"style=", "stylesheet=", "qmljsdebugger="};

// The Qt option this argument names, if it names one.
const QtOption *qtOption(QStringView argument)
{
    if (!argument.startsWith(u'-'))
        return nullptr;
    argument = argument.sliced(argument.startsWith(u"--") ? 2 : 1);
    for (const QtOption &option : QtOptions) {
        if (argument == QLatin1StringView(option.name))
            return &option;
    }
    static constexpr QtOption Joined{"", false};
    for (const char *prefix : QtJoinedOptions) {
        if (argument.startsWith(QLatin1StringView(prefix)))
            return &Joined;
    }
    return nullptr;
}

QStringList withoutQtOptions(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        const QtOption *option = i > 0 ? qtOption(argument) : nullptr;
        if (!option)
            arguments.append(argument);
        else if (option->takesValue)
            ++i;
    }
    return arguments;
}

// The parser names the program after the running application's first argument, or a
// placeholder while there is none; the help names the command.
QString namingTheProgram(QString help)
{
    const QString usage = QStringLiteral("Usage: ");
    if (help.startsWith(usage)) {
        const qsizetype nameEnd = help.indexOf(u' ', usage.size());
        if (nameEnd > 0)
            help.replace(usage.size(), nameEnd - usage.size(), QLatin1StringView(ProgramName));
    }
    return help;
}

// Why the folder given to --output cannot take set folders; empty when it can. A link to
// a folder is the folder the user means (the set folders themselves are never links).
QString outputFolderProblem(const QString &given, const QString &absolute)
{
    const QString named = QStringLiteral("--output: \"") + given + QStringLiteral("\" ");
    const QFileInfo folder(absolute);
    if (given.isEmpty())
        return named + QStringLiteral("does not exist.");
    if (!folder.exists())
        return named + QStringLiteral("does not exist.");
    if (!folder.isDir())
        return named + QStringLiteral("is not a folder.");
    return {};
}

// The option's long name as the user typed it, so that an error names what they wrote.
QString longNameTyped(const QCommandLineParser &parser, const QCommandLineOption &option)
{
    const QStringList typed = parser.optionNames();
    for (const QString &name : option.names()) {
        if (name.size() > 1 && typed.contains(name))
            return name;
    }
    return option.names().constLast();
}

} // namespace

CommandLine::CommandLine(int argc, char **argv) : CommandLine(withoutQtOptions(argc, argv)) {}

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
        QStringLiteral("Downloads every photo of a Flickr set into <set number>/ in your Desktop\n"
                       "folder. With an address, opens the window with that address in the\n"
                       "field; with --no-window, downloads each address in turn in the terminal."));
    // Not addHelpOption(): its --help-all promises Qt's own options, which this program
    // does not list.
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
        QStringLiteral("Displays help on commandline options."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption noWindow(
        QString::fromLatin1(NoWindowName),
        QStringLiteral("Download in the terminal, without a window or a display. Ctrl+C stops "
                       "after the current photo. Exit status: 0 every listed photo is in the "
                       "set folder (also when an earlier run saved it); 1 an error before any "
                       "download; 2 a command line it cannot understand, or an --output folder "
                       "that does not exist, is a link or is no folder; 3 some photos were not "
                       "downloaded or the album could only partly be listed; 130 stopped by "
                       "Ctrl+C."));
    parser.addOption(noWindow);
    const QCommandLineOption output(
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("With --no-window: make each set folder in this folder (or the folder a "
                       "link names), which must exist, rather than in your Desktop folder."),
        QStringLiteral("folder"));
    parser.addOption(output);
    // --originals is the option's name from before it took the larger sizes too.
    const QCommandLineOption largest(
        {QStringLiteral("largest"), QStringLiteral("originals")},
        QStringLiteral("With --no-window: save each photo of today's albums in the largest size "
                       "its owner allows: its original into the set folder's original/, else "
                       "its largest size (up to 6K) into large/."));
    parser.addOption(largest);
    const QCommandLineOption quiet(
        {QStringLiteral("q"), QStringLiteral("quiet")},
        QStringLiteral("With --no-window: print nothing but errors; the exit status tells the "
                       "rest."));
    parser.addOption(quiet);
    const QCommandLineOption verbose(
        QStringLiteral("verbose"),
        QStringLiteral("With --no-window: also print a line for each photo as it ends."));
    parser.addOption(verbose);
    const QCommandLineOption embedMetadata(
        QStringLiteral("embed-metadata"),
        QStringLiteral("With --no-window: write each photo's title, description, tags, owner, "
                       "page, licence, date taken and place into the saved JPEG, PNG or WebP "
                       "image (today's albums), where the image does not already hold them. "
                       "Without it, images are saved exactly as the service sends them."));
    parser.addOption(embedMetadata);
    parser.addPositionalArgument(QStringLiteral("address"),
                                 QStringLiteral("The address of a set page or of a Guest Pass."),
                                 QStringLiteral("[address...]"));

    m_helpText = namingTheProgram(parser.helpText());
    if (!parser.parse(arguments)) {
        m_error = parser.errorText();
        return;
    }
    m_help = parser.isSet(help);
    m_version = parser.isSet(version);
    m_noWindow = parser.isSet(noWindow);
    m_addresses = parser.positionalArguments();
    m_largest = parser.isSet(largest);
    m_quiet = parser.isSet(quiet);
    m_verbose = parser.isSet(verbose);
    m_embedMetadata = parser.isSet(embedMetadata);
    if (m_help || m_version)
        return;
    if (m_noWindow && m_addresses.isEmpty()) {
        m_error = QStringLiteral("--no-window needs at least one address.");
        return;
    }
    // The window takes its choices from its menu and always saves to the Desktop folder.
    for (const QCommandLineOption &terminalOnly : {output, largest, embedMetadata}) {
        if (parser.isSet(terminalOnly) && !m_noWindow) {
            m_error = QStringLiteral("--") + longNameTyped(parser, terminalOnly) +
                      QStringLiteral(" needs --no-window.");
            return;
        }
    }
    if (m_quiet && m_verbose) {
        m_error = QStringLiteral("--quiet and --verbose cannot be used together.");
        return;
    }
    if (parser.isSet(output)) {
        const QString given = parser.value(output);
        m_error = outputFolderProblem(given, QDir(given).absolutePath());
        if (m_error.isEmpty())
            m_outputFolder = QFileInfo(QDir(given).absolutePath()).canonicalFilePath();
    }
}
