// SPDX-License-Identifier: MIT
#include "terminal/interruptflag.h"

#include "shell/inflight.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<bool> raised{false};
std::atomic<int> raisedBy{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

void onInterrupt(int signal)
{
    int none = 0;
    raisedBy.compare_exchange_strong(none, signal);
    if (raised.exchange(true)) {
        InFlight::abandonAll();
        _exit(InterruptFlag::CancelledStatus);
    }
}

void onEndingSignal(int signal)
{
    InFlight::abandonAll();
    // Ended by the signal itself, as the caller expects.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void installHandler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // One handler at a time: a second signal waits until the first is handled.
    for (const int signal : EndingSignals)
        sigaddset(&action.sa_mask, signal);
    // Restarted system calls keep the shell command under way running to its end.
    action.sa_flags = SA_RESTART;
    for (const int signal : EndingSignals)
        sigaction(signal, &action, nullptr);
}

} // namespace

namespace InterruptFlag {

void install()
{
    installHandler(onInterrupt);
}

bool isRaised()
{
    return raised.load();
}

void endByRaisingSignal()
{
    const int signal = raisedBy.load();
    if (signal != SIGTERM && signal != SIGHUP)
        return;
    std::fflush(nullptr);
    ::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
}

void installEndAtOnce()
{
    installHandler(onEndingSignal);
}

} // namespace InterruptFlag
