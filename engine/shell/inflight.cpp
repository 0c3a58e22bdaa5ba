// SPDX-License-Identifier: MIT
#include "shell/inflight.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <QFile>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace InFlight {

namespace {

// A run has a few commands and a few dozen files under way at most.
constexpr int GroupSlots = 32;
constexpr int FileSlots = 128;
// Waiting for killed groups to go, in steps.
constexpr int GoneChecks = 200;
constexpr long GoneCheckNanoseconds = 10'000'000;

enum SlotState : int { Free, Writing, Noted };

struct FileSlot
{
    std::atomic<int> state{Free};
    char path[PATH_MAX] = {};
};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

std::atomic<pid_t> groups[GroupSlots];
FileSlot files[FileSlots];

sigset_t endingSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

void removeNotedFiles()
{
    for (FileSlot &slot : files) {
        if (slot.state.load(std::memory_order_acquire) == Noted)
            ::unlink(slot.path);
    }
}

bool anyGroupAlive()
{
    bool alive = false;
    for (std::atomic<pid_t> &group : groups) {
        const pid_t id = group.load();
        if (id <= 0)
            continue;
        // The group's leader is our own child: reaped here so that it stops counting.
        ::waitpid(id, nullptr, WNOHANG);
        if (::kill(-id, 0) == 0)
            alive = true;
    }
    return alive;
}

} // namespace

SignalHold::SignalHold()
{
    const sigset_t set = endingSignals();
    sigset_t previous;
    if (pthread_sigmask(SIG_BLOCK, &set, &previous) != 0)
        return;
    // Only the outermost hold lets them through again.
    m_held = sigismember(&previous, SIGINT) == 0;
}

SignalHold::~SignalHold()
{
    if (!m_held)
        return;
    const sigset_t set = endingSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void releaseSignalsInChild()
{
    const sigset_t set = endingSignals();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

bool addGroup(qint64 groupId)
{
    for (std::atomic<pid_t> &group : groups) {
        pid_t free = 0;
        if (group.compare_exchange_strong(free, pid_t(groupId)))
            return true;
    }
    return false;
}

void removeGroup(qint64 groupId)
{
    for (std::atomic<pid_t> &group : groups) {
        pid_t noted = pid_t(groupId);
        if (group.compare_exchange_strong(noted, 0))
            return;
    }
}

bool addFile(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.isEmpty() || encoded.size() >= PATH_MAX)
        return false;
    for (FileSlot &slot : files) {
        int free = Free;
        if (!slot.state.compare_exchange_strong(free, Writing))
            continue;
        std::memcpy(slot.path, encoded.constData(), size_t(encoded.size()) + 1);
        slot.state.store(Noted, std::memory_order_release);
        return true;
    }
    return false;
}

void removeFile(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    for (FileSlot &slot : files) {
        if (slot.state.load(std::memory_order_acquire) == Noted &&
            std::strcmp(slot.path, encoded.constData()) == 0) {
            slot.state.store(Free, std::memory_order_release);
            return;
        }
    }
}

void abandonAll()
{
    for (std::atomic<pid_t> &group : groups) {
        if (const pid_t id = group.load(); id > 0)
            ::kill(-id, SIGKILL);
    }
    removeNotedFiles();
    // A curl killed in the middle of opening its output could create it once more.
    const timespec step{0, GoneCheckNanoseconds};
    for (int check = 0; check < GoneChecks && anyGroupAlive(); ++check)
        ::nanosleep(&step, nullptr);
    removeNotedFiles();
}

} // namespace InFlight
