// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The Instructions window's body: lines separated by carriage returns, ending with one.
QString instructionsText();

// What follows it: today's albums, stopping a run, the options and the terminal mode;
// lines as above.
QString todaysInstructionsText();
