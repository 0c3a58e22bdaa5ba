// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <QByteArray>
#include <QList>
#include <QString>

class QProcess;

// Runs one command line with the POSIX shell and keeps its standard output.
//
// Values must enter a command line only through the quoting functions of
// shellquote.h: the runner itself interprets the whole line as shell syntax.
class Shell final
{
public:
    // More output than this from one command is a failed command: nothing the engine
    // runs legitimately prints this much, and a hostile page must not fill memory.
    static constexpr qsizetype MaxOutputBytes = 8 * 1024 * 1024;

    // How long a command may go on once a stop was noted: what ends within it (a photo
    // that was nearly there) is kept, and the whole stop still takes under a second.
    static constexpr int StopGraceMs = 600;
    // How often a running command asks whether the run was stopped.
    static constexpr int StopPollMs = 50;

    // While one is alive, every command asks its check every StopPollMs; once it has
    // said true, commands still running at the end of the grace are killed, and
    // commands begun later are killed at once. One at a time; not nested.
    class StopScope final
    {
    public:
        explicit StopScope(std::function<bool()> check);
        ~StopScope();
        StopScope(const StopScope &) = delete;
        StopScope &operator=(const StopScope &) = delete;
    };
    // True once the live scope's check said true.
    static bool stopNoted();

    Shell();
    // A command still running is killed, every stage of it.
    ~Shell();
    Shell(const Shell &) = delete;
    Shell &operator=(const Shell &) = delete;

    // Runs the line in the current working directory and returns when every stage
    // of it has finished. The shell is bash started without start-up files and with
    // no inherited shell options, so that its echo writes backslashes literally;
    // the locale is POSIX so that the text tools work on bytes. While it runs, the
    // thread's event loop keeps turning, so a window stays drawn and answers.
    void Execute(const QString &commandLine);

    // Execute in two halves, so that a command can run while another is waited for.
    void start(const QString &commandLine);
    void finish();

    // While a command begun with start() runs: the whole lines it has printed since the
    // last call, without their line ends. With wait, waits (the event loop turning) for
    // at least one unless the command has ended. Lines taken here are not in Result().
    QList<QByteArray> takeLines(bool wait);
    // True from start() until the command has ended and every line of it was taken.
    bool hasMoreLines() const;

    // Standard output of the last Execute, each line end given as a carriage return;
    // empty when the output ran past MaxOutputBytes.
    QString Result() const { return m_result; }
    // False when the last command was stopped for printing too much.
    bool outputFitted() const { return m_outputFitted; }
    // The exit status of the last command line (of its last stage, as the shell gives
    // it: 128 and the signal's number for one a signal ended); -1 when this class ended
    // it (a stop, too much output) or it never started.
    int exitStatus() const { return m_exitStatus; }

private:
    void readOutput();
    void waitForOutput();
    void forgetGroup();
    // Kills the command when the run was stopped and its grace is over.
    void checkStop();
    // Turns the event loop until the process ends, or until more output when
    // forOutput; asking the stop check as it goes.
    void waitInLoop(bool forOutput);

    std::unique_ptr<QProcess> m_process;
    qint64 m_group = 0;
    QByteArray m_output;
    QString m_result;
    bool m_outputFitted = true;
    bool m_stopped = false;
    int m_exitStatus = -1;
};
