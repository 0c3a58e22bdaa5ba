// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The character a named reference stands for ("amp" for "&amp;"), case as written;
// 0 when HTML names no such reference.
char32_t namedCharacter(QStringView name);
