// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDateTime>

// The seconds a Retry-After header's value asks a client to wait, counted from now:
// a whole number of seconds, or an HTTP date in any of the three forms HTTP allows
// (IMF-fixdate, the obsolete RFC 850 and asctime forms), 0 for a date gone by. -1 when
// the value is none of these (a negative number, a fraction, a number past the integer
// range, an impossible date, anything else). The caller caps the wait.
int retryAfterSeconds(const QByteArray &value, const QDateTime &now);
