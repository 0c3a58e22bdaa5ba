// SPDX-License-Identifier: MIT
#include "client/processreaper.h"

#include <cstdlib>
#include <fcntl.h>
#include <QByteArray>
#include <QUuid>
#include <spawn.h>
#include <unistd.h>

extern char **environ;

namespace {

// Reads its standard input until this process's end closes it (the only write end is
// ours, closed on exec for everything else we start), then kills every process whose
// environment holds the token, by its id, until none is left. It does not carry the
// token itself: it is started before the token is set.
const char WatcherScript[] = R"(
line="$1=$2"
while read -r _; do :; done
for _ in $(seq 100); do
    found=
    for environment in $(grep -lzxF -- "$line" /proc/[0-9]*/environ 2>/dev/null); do
        pid=${environment#/proc/}
        kill -9 "${pid%/environ}" 2>/dev/null && found=1
    done
    [ -z "$found" ] && exit 0
    sleep 0.1
done
)";

bool startWatcher(const QByteArray &token)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 leaves the copy open across exec; the originals close with it.
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own: a signal to the test's group (Ctrl+C, ctest) leaves the
    // watcher to clean up after it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    char bash[] = "/bin/bash";
    char noProfile[] = "--noprofile";
    char noRc[] = "--norc";
    char dashC[] = "-c";
    QByteArray script(WatcherScript);
    char name[] = "albumhaul-test-reaper";
    QByteArray variable(ProcessReaper::TokenVariable);
    QByteArray value(token);
    char *arguments[] = {bash, noProfile,       noRc,         dashC,  script.data(),
                         name, variable.data(), value.data(), nullptr};
    pid_t watcher = 0;
    const int spawned = posix_spawn(&watcher, bash, &actions, &attributes, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[0]);
    if (spawned != 0) {
        ::close(ends[1]);
        return false;
    }
    // The write end stays open, unused, until this process ends.
    return true;
}

} // namespace

namespace ProcessReaper {

void guardThisProcess()
{
    static const bool guarded = [] {
        const QByteArray token = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        if (!startWatcher(token))
            return false;
        return qputenv(TokenVariable, token);
    }();
    Q_UNUSED(guarded);
}

} // namespace ProcessReaper
