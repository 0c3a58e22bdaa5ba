// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// A key of the user's own for the service's API, used instead of the public key an
// album page hands out: the environment variable ALBUMHAUL_API_KEY, else the setting
// api/key (~/.config/Albumhaul/Albumhaul.conf). Empty when neither is set. The key is
// never written into a report, a message or a command line.
namespace ApiKey {

QString usersOwn();

} // namespace ApiKey
