// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <QSslConfiguration>
#include <QString>

// The certificates https tunnels are served with: a test certificate authority
// (DIR/ca.pem, the file clients trust) and one server certificate for every host
// the fake site answers for. Made once per folder with the openssl command.
namespace TlsIdentity {

// Makes what the folder lacks, then loads it; nothing when that fails (the reason
// on stderr).
std::optional<QSslConfiguration> load(const QString &dir);

} // namespace TlsIdentity
