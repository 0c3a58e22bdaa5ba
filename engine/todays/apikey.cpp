// SPDX-License-Identifier: MIT
#include "todays/apikey.h"

#include <QSettings>

namespace ApiKey {

QString usersOwn()
{
    // The environment wins over the setting; a value of only whitespace counts as unset.
    const QString fromEnvironment = qEnvironmentVariable("ALBUMHAUL_API_KEY").trimmed();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QSettings settings(QStringLiteral("Albumhaul"), QStringLiteral("Albumhaul"));
    // Trimmed too, and empty when the setting is absent.
    return settings.value(QStringLiteral("api/key")).toString().trimmed();
}

} // namespace ApiKey
