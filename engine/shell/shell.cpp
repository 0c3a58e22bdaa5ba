// SPDX-License-Identifier: MIT
#include "shell/shell.h"

#include "shell/inflight.h"

#include <csignal>
#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <sys/types.h>
#include <unistd.h>

namespace {

QProcessEnvironment commandEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // grep and sed must see bytes: in a UTF-8 locale one stray Latin-1 byte makes grep
    // treat a whole page as binary and drop every link after it.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    // These would make bash read a file or change echo's behaviour before our line runs.
    for (const char *name :
         {"BASH_ENV", "ENV", "SHELLOPTS", "BASHOPTS", "POSIXLY_CORRECT", "CDPATH", "GLOBIGNORE"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// Kills every stage of the pipeline, not just bash: they share its process group, whose
// number is bash's process id (kept, since QProcess forgets it once bash has ended).
void killPipeline(qint64 group)
{
    if (group > 0)
        ::kill(-pid_t(group), SIGKILL);
}

void waitForEnd(QProcess &process)
{
    // A nested loop keeps the window painting; once the application is quitting no
    // loop can run any more and a plain wait has to do.
    if (QCoreApplication::instance() && process.state() != QProcess::NotRunning) {
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    process.waitForFinished(-1);
}

} // namespace

Shell::Shell() = default;

Shell::~Shell()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        killPipeline(m_group);
        m_process->waitForFinished(-1);
    }
    forgetGroup();
}

void Shell::forgetGroup()
{
    if (m_group <= 0)
        return;
    killPipeline(m_group);
    InFlight::removeGroup(m_group);
    m_group = 0;
}

void Shell::Execute(const QString &commandLine)
{
    start(commandLine);
    finish();
}

void Shell::start(const QString &commandLine)
{
    forgetGroup();
    m_process = std::make_unique<QProcess>();
    m_output.clear();
    m_result.clear();
    m_outputFitted = true;
    m_exitStatus = -1;
    QProcess &process = *m_process;
    process.setProgram(QStringLiteral("/bin/bash"));
    process.setArguments({QStringLiteral("--noprofile"), QStringLiteral("--norc"),
                          QStringLiteral("-c"), commandLine});
    process.setProcessEnvironment(commandEnvironment());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // A process group of its own: a Ctrl+C in the terminal is the application's to
    // answer (after the photo under way), and an over-long command is killed whole.
    process.setChildProcessModifier([] {
        ::setpgid(0, 0);
        InFlight::releaseSignalsInChild();
    });
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                     [this] { readOutput(); });
    // Noted before an ending signal can act, so that no command outlives the application.
    const InFlight::SignalHold hold;
    process.start(QIODevice::ReadOnly);
    m_group = process.processId();
    if (m_group > 0)
        InFlight::addGroup(m_group);
}

void Shell::readOutput()
{
    m_output += m_process->readAllStandardOutput();
    if (m_output.size() > MaxOutputBytes && m_outputFitted) {
        m_outputFitted = false;
        killPipeline(m_group);
    }
}

QList<QByteArray> Shell::takeLines(bool wait)
{
    if (!m_process)
        return {};
    readOutput();
    if (wait && !m_output.contains('\n'))
        waitForOutput();
    QList<QByteArray> lines;
    const qsizetype end = m_output.lastIndexOf('\n');
    if (end >= 0) {
        lines = m_output.left(end).split('\n');
        m_output.remove(0, end + 1);
    }
    if (m_process->state() == QProcess::NotRunning && !m_output.contains('\n')) {
        // A last line without its end is taken too, once the command is over.
        if (m_outputFitted && !m_output.isEmpty())
            lines.append(m_output);
        m_output.clear();
        finish();
    }
    return lines;
}

bool Shell::hasMoreLines() const
{
    return m_process != nullptr;
}

void Shell::waitForOutput()
{
    QProcess &process = *m_process;
    if (process.state() == QProcess::NotRunning)
        return;
    const qsizetype before = m_output.size();
    if (QCoreApplication::instance()) {
        QEventLoop loop;
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Without a loop, or once the application is quitting and loops return at once, a
    // plain wait has to do.
    if (m_output.size() == before && process.state() != QProcess::NotRunning)
        process.waitForReadyRead(-1);
    readOutput();
}

void Shell::finish()
{
    if (!m_process)
        return;
    // No time limit here: the commands bound their own network waits.
    waitForEnd(*m_process);
    readOutput();
    if (m_outputFitted && m_process->error() != QProcess::FailedToStart &&
        m_process->exitStatus() == QProcess::NormalExit)
        m_exitStatus = m_process->exitCode();
    m_process.reset();
    // Stages that outlived bash (a pipeline bash did not wait for) go too.
    forgetGroup();

    if (!m_outputFitted) {
        m_output.clear();
        return;
    }
    m_output.replace('\n', '\r');
    m_result = QString::fromUtf8(m_output);
    m_output.clear();
}
