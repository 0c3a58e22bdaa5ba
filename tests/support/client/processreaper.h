// SPDX-License-Identifier: MIT
#pragma once

// Makes sure that nothing this test program starts outlives it, however it ends: a
// Qt Test timeout, a crash or a kill -9 included. The first call marks this process's
// environment with a token of its own, which every program started afterwards inherits
// (the fake site, the engine's shells and their curls, the application under test),
// and starts a small watcher that waits for this process to end, then kills by process
// id every process still carrying the token. Later calls do nothing.
namespace ProcessReaper {

void guardThisProcess();

// The environment variable that carries the token.
inline constexpr char TokenVariable[] = "ALBUMHAUL_TEST_PROCESS_TOKEN";

} // namespace ProcessReaper
