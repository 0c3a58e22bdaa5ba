// SPDX-License-Identifier: MIT
#pragma once

// Ctrl+C in a terminal run: the first SIGINT only raises a flag that the run polls
// after each photo, like the window's cancel keystroke; a second one ends the
// program at once.
namespace InterruptFlag {

// Installs the SIGINT handler. Until then the flag stays down.
void install();
bool isRaised();
// Exit status of a program ended by Ctrl+C, as shells report it.
constexpr int CancelledStatus = 130;

} // namespace InterruptFlag
