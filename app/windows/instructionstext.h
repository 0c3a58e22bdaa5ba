// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The Instructions window's body: lines separated by carriage returns, ending with one.
QString instructionsText();
