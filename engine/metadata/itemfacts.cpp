// SPDX-License-Identifier: MIT
#include "metadata/itemfacts.h"

QString precisionName(TakenPrecision precision)
{
    switch (precision) {
    case TakenPrecision::Second:
        return QStringLiteral("second");
    case TakenPrecision::Month:
        return QStringLiteral("month");
    case TakenPrecision::Year:
        return QStringLiteral("year");
    case TakenPrecision::Circa:
        return QStringLiteral("circa");
    }
    // Reached only by a value outside the four named ones, which reads as "second", the struct's
    // default precision.
    return QStringLiteral("second");
}
