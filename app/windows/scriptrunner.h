// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Runs the scripts stored among the application's resources, by number. A script is
// data, never code: each line is one verb and its argument, and the only verb is
//     open-url <http or https address>
// which hands the address to the user's web browser without waiting for it.
namespace ScriptRunner {

// The resource that holds script number `number`.
QString resourcePath(int number);

// True when the script exists and every line of it was carried out.
bool run(int number);

// Carries out one script's text, or nothing of it when a line is not understood;
// true when every line was done.
bool runText(const QString &script);

} // namespace ScriptRunner
