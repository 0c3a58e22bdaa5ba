// SPDX-License-Identifier: MIT
#include "text/failure.h"

#include <cerrno>
#include <cstring>

// Reads errno at this call, so it must follow the failing write directly.
Failure Failure::cannotWrite(const QString &folder)
{
    return {Cause::CannotWrite, folder, QString::fromLocal8Bit(std::strerror(errno))};
}
