// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// What the user asked for on the command line. Parsed after the application object
// exists (so that Qt's own options are already gone), except for the one question that
// decides which application object to make.
class CommandLine final
{
public:
    // Exit status of a command line that could not be understood.
    static constexpr int UsageError = 2;

    // True when the arguments ask for no window (help, version, a terminal run), so
    // that no display is needed. Answered from the raw arguments, before any
    // application object exists.
    static bool wantsTerminal(int argc, char **argv);

    // Parses the arguments of the running QCoreApplication (or these, for tests).
    CommandLine();
    explicit CommandLine(const QStringList &arguments);

    bool isValid() const { return m_error.isEmpty(); }
    // Why the arguments were refused, ready for standard error.
    QString errorText() const { return m_error; }

    bool helpRequested() const { return m_help; }
    bool versionRequested() const { return m_version; }
    bool noWindow() const { return m_noWindow; }
    QStringList addresses() const { return m_addresses; }

    QString helpText() const { return m_helpText; }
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
};
