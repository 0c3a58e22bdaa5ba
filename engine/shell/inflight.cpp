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
// Each slot keeps one output file name that abandonAll must delete if the run is killed.
constexpr int FileSlots = 128;
// Each slot keeps one work folder, with its numbered files.
constexpr int FolderSlots = 16;
// Waiting for killed groups to go, in steps.
constexpr int GoneChecks = 200;
// 200 checks of 10 ms give at most two seconds of waiting for killed groups to disappear.
constexpr long GoneCheckNanoseconds = 10'000'000;

// A slot goes from Free to Writing while one thread copies its path, then to Noted. Cleanup reads
// only Noted slots, so it never sees a half-copied path.
enum SlotState : int { Free, Writing, Noted };

struct FileSlot
{
    std::atomic<int> state{Free};
    // A fixed buffer, so that cleanup in a signal handler needs no allocation.
    char path[PATH_MAX] = {};
};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

// count numbers the files "0" to count-1 that removeFolderFiles deletes along with "transfers" and
// "lock".
struct FolderSlot
{
    std::atomic<int> state{Free};
    char path[PATH_MAX] = {};
    qsizetype count = 0;
};

// A value of 0 marks a free slot; any other value is a process group id.
std::atomic<pid_t> groups[GroupSlots];
FileSlot files[FileSlots];
FolderSlot folders[FolderSlots];

// Name and the room left after it, or false when the name does not fit.
bool appendName(char *path, size_t length, const char *name)
{
    // Writes after the first length bytes each time, so one buffer serves every name. A folder of
    // 10 bytes plus "lock" needs 15, which must stay below PATH_MAX.
    const size_t nameLength = std::strlen(name);
    if (length + 1 + nameLength >= PATH_MAX)
        return false;
    path[length] = '/';
    std::memcpy(path + length + 1, name, nameLength + 1);
    return true;
}

// Decimal digits without the C library's formatting, which a signal handler may not use.
void writeNumber(qsizetype value, char *digits)
{
    char reversed[24];
    int n = 0;
    // The do-while writes "0" for zero; 307 is produced as "703" and then reversed.
    do {
        reversed[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 23);
    for (int i = 0; i < n; ++i)
        digits[i] = reversed[n - 1 - i];
    digits[n] = '\0';
}

void removeFolderFiles(const char *folder, qsizetype count)
{
    char path[PATH_MAX];
    const size_t length = std::strlen(folder);
    std::memcpy(path, folder, length + 1);
    for (const char *name : {"transfers", "lock"}) {
        if (appendName(path, length, name))
            ::unlink(path);
    }
    char digits[24];
    for (qsizetype i = 0; i < count; ++i) {
        writeNumber(i, digits);
        if (appendName(path, length, digits))
            ::unlink(path);
    }
    ::rmdir(folder);
}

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
        // Acquire pairs with the release store in addFile and addFolder, so a Noted path is
        // complete.
        if (slot.state.load(std::memory_order_acquire) == Noted)
            ::unlink(slot.path);
    }
    for (FolderSlot &slot : folders) {
        if (slot.state.load(std::memory_order_acquire) == Noted)
            removeFolderFiles(slot.path, slot.count);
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
        // Signal 0 only tests whether the whole group still exists.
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
    // Blocks the ending signals for this thread.
    if (pthread_sigmask(SIG_BLOCK, &set, &previous) != 0)
        return;
    // Only the outermost hold lets them through again.
    m_held = sigismember(&previous, SIGINT) == 0;
}

SignalHold::~SignalHold()
{
    // An inner hold unblocks nothing, so the outer hold keeps its protection.
    if (!m_held)
        return;
    const sigset_t set = endingSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void releaseSignalsInChild()
{
    const sigset_t set = endingSignals();
    // The blocked mask survives fork and exec, so without this a child would ignore them.
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    // A run ignores it for its own writes; its commands meet the file size limit as
    // their lines expect, whatever the application does.
    ::signal(SIGXFSZ, SIG_DFL);
}

bool addGroup(qint64 groupId)
{
    for (std::atomic<pid_t> &group : groups) {
        pid_t free = 0;
        // Compare-and-exchange from 0 lets only one caller claim a slot. Returns false when all 32
        // are taken.
        if (group.compare_exchange_strong(free, pid_t(groupId)))
            return true;
    }
    return false;
}

void removeGroup(qint64 groupId)
{
    for (std::atomic<pid_t> &group : groups) {
        pid_t noted = pid_t(groupId);
        // Clears only the slot holding this id; an unknown id changes nothing.
        if (group.compare_exchange_strong(noted, 0))
            return;
    }
}

bool addFile(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    // One byte must stay free for the terminator.
    if (encoded.isEmpty() || encoded.size() >= PATH_MAX)
        return false;
    for (FileSlot &slot : files) {
        int free = Free;
        if (!slot.state.compare_exchange_strong(free, Writing))
            continue;
        std::memcpy(slot.path, encoded.constData(), size_t(encoded.size()) + 1);
        // The release store publishes the copied path before cleanup may read it.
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
            // Frees only the first matching slot, so a path noted twice must be removed twice.
            slot.state.store(Free, std::memory_order_release);
            return;
        }
    }
}

bool addFolder(const QString &path, qsizetype count)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.isEmpty() || encoded.size() >= PATH_MAX)
        return false;
    for (FolderSlot &slot : folders) {
        int free = Free;
        if (!slot.state.compare_exchange_strong(free, Writing))
            continue;
        std::memcpy(slot.path, encoded.constData(), size_t(encoded.size()) + 1);
        // count is set before the release store, so cleanup never reads a stale one.
        slot.count = count;
        slot.state.store(Noted, std::memory_order_release);
        return true;
    }
    return false;
}

void removeFolder(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    for (FolderSlot &slot : folders) {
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
    // A second pass deletes any file that a dying curl recreated after the first.
    removeNotedFiles();
}

} // namespace InFlight
