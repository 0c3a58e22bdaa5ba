// SPDX-License-Identifier: MIT
#pragma once

// Ctrl+C in a terminal run: the first SIGINT only raises a flag that the run polls
// (its commands every few tens of milliseconds), like the window's cancel keystroke; so
// do SIGTERM and SIGHUP (a closed terminal, a logout), after which the program, its run
// ended and cleaned up, ends by that same signal. A second one of any of them ends the
// program at once, after it has killed the commands under way and removed their files.
namespace InterruptFlag {

// Installs the handlers. Until then the flag stays down.
void install();
bool isRaised();
// Ends the program by the signal that raised the flag, when that was SIGTERM or SIGHUP,
// as its caller expects of a program it asked to end; returns otherwise.
void endByRaisingSignal();
// Exit status of a program ended by Ctrl+C, as shells report it.
constexpr int CancelledStatus = 130;

// For the window, where these signals end the application at once as they always did:
// the commands under way and their files go first.
void installEndAtOnce();

} // namespace InterruptFlag
