// SPDX-License-Identifier: MIT
#include "terminal/interruptflag.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace {

std::atomic<bool> raised{false};
static_assert(std::atomic<bool>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

void onInterrupt(int)
{
    if (raised.exchange(true))
        _exit(InterruptFlag::CancelledStatus);
}

} // namespace

namespace InterruptFlag {

void install()
{
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // Restarted system calls keep the shell command under way running to its end.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

bool isRaised()
{
    return raised.load();
}

} // namespace InterruptFlag
