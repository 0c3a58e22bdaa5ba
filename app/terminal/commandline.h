// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// What the user asked for on the command line. Read before any application object
// exists, so that a command line it cannot understand is refused without a display.
class CommandLine final
{
public:
    // Exit status of a command line that could not be understood.
    static constexpr int UsageError = 2;

    // Parses main()'s arguments, less the options QApplication takes for itself
    // (-platform, -style, -display...), wherever they stand.
    CommandLine(int argc, char **argv);
    // Parses these arguments, the program's name first.
    explicit CommandLine(const QStringList &arguments);

    bool isValid() const { return m_error.isEmpty(); }
    // Why the arguments were refused, ready for standard error.
    QString errorText() const { return m_error; }

    bool helpRequested() const { return m_help; }
    bool versionRequested() const { return m_version; }
    bool noWindow() const { return m_noWindow; }
    QStringList addresses() const { return m_addresses; }
    // --output as an absolute path, checked to be an existing folder, links resolved;
    // empty when not given.
    QString outputFolder() const { return m_outputFolder; }
    // --largest, or its other name --originals.
    bool largest() const { return m_largest; }
    bool quiet() const { return m_quiet; }
    bool verbose() const { return m_verbose; }
    // A terminal run in place of the window: no display to open it on, and addresses.
    void runInTerminalForWantOfDisplay() { m_noWindow = true; }
    bool embedMetadata() const { return m_embedMetadata; }
    // False for help, the version and a terminal run, which need no display.
    bool needsWindow() const { return !m_help && !m_version && !m_noWindow; }

    QString helpText() const { return m_helpText; }
    // "Usage: albumhaul [options] [address...]"
    QString usageText() const { return m_helpText.section(u'\n', 0, 0); }
    // "Albumhaul 1.0.0"
    static QString versionText();

private:
    void parse(const QStringList &arguments);

    QString m_error;
    QString m_helpText;
    bool m_help = false;
    bool m_version = false;
    bool m_noWindow = false;
    QStringList m_addresses;
    QString m_outputFolder;
    bool m_largest = false;
    bool m_quiet = false;
    bool m_verbose = false;
    bool m_embedMetadata = false;
};
