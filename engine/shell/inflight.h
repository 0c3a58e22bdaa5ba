// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// What a run has under way outside its own memory: the process group of every command
// running and every file it made that must not outlive it (part files, curl config
// files holding an address or a key). Kept where a signal handler can reach them, so
// that an application ending at once still ends those commands and removes those files.
namespace InFlight {

// Holds off the signals that end the application (INT, TERM, HUP) on this thread for
// its lifetime, so that a group or file is never half noted when the handler runs.
class SignalHold final
{
public:
    SignalHold();
    ~SignalHold();
    SignalHold(const SignalHold &) = delete;
    SignalHold &operator=(const SignalHold &) = delete;

private:
    bool m_held = false;
};

// For a child process, between fork and exec: the signals held are let through again,
// and SIGXFSZ has its default action.
void releaseSignalsInChild();

// False when there is no room left to note it; the caller then does without it.
bool addGroup(qint64 groupId);
void removeGroup(qint64 groupId);
bool addFile(const QString &path);
void removeFile(const QString &path);
// A private folder of numbered files ("0" to count - 1) and ones named "transfers" and
// "lock", all
// of it removed with the folder.
bool addFolder(const QString &path, qsizetype count);
void removeFolder(const QString &path);

// Kills every noted group and removes every noted file; waits (briefly, bounded) for
// the groups to die so that none of them can write a file again. Safe in a signal
// handler: only async-signal-safe calls, no allocation, no lock.
void abandonAll();

} // namespace InFlight
