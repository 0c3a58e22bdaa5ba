// SPDX-License-Identifier: MIT
#include "shell/shell.h"

#include "shell/inflight.h"

#include <csignal>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <sys/prctl.h>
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

// The stop check of the live scope. The engine runs its commands on one thread.
struct StopState
{
    std::function<bool()> check;
    bool noted = false;
    QDeadlineTimer graceEnd;
};

StopState &stopState()
{
    static StopState state;
    return state;
}

} // namespace

Shell::StopScope::StopScope(std::function<bool()> check)
{
    StopState &state = stopState();
    state = StopState{};
    state.check = std::move(check);
}

Shell::StopScope::~StopScope()
{
    stopState() = StopState{};
}

bool Shell::stopNoted()
{
    return stopState().noted;
}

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
    m_stopped = false;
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
    // The command dies with the application, also when it is killed outright; a
    // command whose last stage is curl starts it by exec, so that curl dies with it too.
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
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

void Shell::checkStop()
{
    StopState &state = stopState();
    if (!state.check || !m_process || m_process->state() == QProcess::NotRunning)
        return;
    if (!state.noted && state.check()) {
        state.noted = true;
        state.graceEnd = QDeadlineTimer(StopGraceMs);
    }
    if (state.noted && state.graceEnd.hasExpired() && !m_stopped) {
        m_stopped = true;
        killPipeline(m_group);
    }
}

void Shell::waitInLoop(bool forOutput)
{
    QProcess &process = *m_process;
    checkStop();
    if (process.state() == QProcess::NotRunning)
        return;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    if (forOutput)
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
    QTimer poll;
    poll.setInterval(StopPollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [this] { checkStop(); });
    poll.start();
    loop.exec();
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
    if (QCoreApplication::instance())
        waitInLoop(true);
    // Without a loop, or once the application is quitting and loops return at once, a
    // plain wait has to do; it still asks the stop check.
    while (m_output.size() == before && process.state() != QProcess::NotRunning &&
           !process.waitForReadyRead(StopPollMs))
        checkStop();
    readOutput();
}

void Shell::finish()
{
    if (!m_process)
        return;
    // No time limit here: the commands bound their own network waits. A nested loop keeps
    // the window painting; once the application is quitting no loop can run any more
    // and a plain wait has to do.
    if (QCoreApplication::instance())
        waitInLoop(false);
    while (!m_process->waitForFinished(StopPollMs) && m_process->state() != QProcess::NotRunning)
        checkStop();
    readOutput();
    // bash runs the last command of a line in its own place: a signal that ended it (a
    // file size limit's, say) is given as bash gives a stage's, 128 and its number.
    if (m_outputFitted && !m_stopped && m_process->error() != QProcess::FailedToStart)
        m_exitStatus = m_process->exitStatus() == QProcess::NormalExit
                           ? m_process->exitCode()
                           : 128 + m_process->exitCode();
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
