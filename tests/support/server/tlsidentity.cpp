// SPDX-License-Identifier: MIT
#include "server/tlsidentity.h"

#include <cstdio>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>

namespace TlsIdentity {

namespace {

// The same limit caps each openssl run and the wait for the folder's lock, so a server may wait
// about 30 seconds for another server's run to finish.
constexpr int OpensslTimeoutMs = 30000;

// curl takes no wildcard over a single label such as "*.example", so a few such
// names are listed one by one and "*.site.example" covers the rest.
const QString SubjectAltNames = QStringLiteral(
    "subjectAltName=DNS:www.flickr.com,DNS:flickr.com,DNS:api.flickr.com,DNS:live.staticflickr.com,"
    "DNS:*.staticflickr.com,DNS:flic.kr,DNS:*.static.flickr.com,DNS:*.example,DNS:example,"
    "DNS:www.example,DNS:photos.example,DNS:other.example,DNS:evil.example,DNS:*.site.example,"
    "DNS:identity.flickr.com,DNS:localhost,"
    "IP:127.0.0.1");

// Runs openssl inside dir, so relative names such as ca.key and site.csr are read and written
// there. It returns true only when the process ends normally with exit code 0 within the time
// limit. Any other outcome prints openssl's merged output to stderr and returns false.
bool openssl(const QString &dir, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    // Its chatter only matters when it fails.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // waitForFinished also returns false when openssl could not be started at all, so a missing
    // command is reported through the same path as a timeout.
    if (!process.waitForFinished(OpensslTimeoutMs) ||
        process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fputs("fakesite: the openssl command failed:\n", stderr);
        std::fputs(process.readAll().constData(), stderr);
        return false;
    }
    return true;
}

// Truncates any existing file. It reports failure only when the file cannot be opened or the write
// returns an error.
bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

// EC P-256 keys take no time to make, so a fresh folder costs a server start little.
bool create(const QString &dir)
{
    // These arguments are shared by both key requests: a fresh P-256 key each time, with -nodes so
    // the key file has no passphrase and load can read it directly.
    const QStringList ecKey = {QStringLiteral("-newkey"), QStringLiteral("ec"),
                               QStringLiteral("-pkeyopt"),
                               QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes")};
    // The && chain stops at the first step that fails. The steps run in order: a self-signed CA
    // written to ca.tmp, a site key and signing request, the extension file naming every host, and
    // the CA signing the request into site.pem. The serial is the current time in milliseconds
    // written in hex, so 255 ms would give 0xff and each regeneration gets a different serial.
    const bool ok =
        openssl(dir,
                QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
                    QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"),
                                QStringLiteral("-out"), QStringLiteral("ca.tmp"),
                                QStringLiteral("-days"), QStringLiteral("3650"),
                                QStringLiteral("-subj"), QStringLiteral("/CN=Albumhaul test CA"),
                                QStringLiteral("-addext"),
                                QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                QStringLiteral("-addext"),
                                QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")}) &&
        openssl(dir,
                QStringList{QStringLiteral("req"), QStringLiteral("-new")} + ecKey +
                    QStringList{QStringLiteral("-keyout"), QStringLiteral("site.key"),
                                QStringLiteral("-out"), QStringLiteral("site.csr"),
                                QStringLiteral("-subj"), QStringLiteral("/CN=www.flickr.com")}) &&
        writeText(
            QDir(dir).filePath(QStringLiteral("site.ext")),
            SubjectAltNames +
                QStringLiteral("\nbasicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                               "extendedKeyUsage=serverAuth\n")) &&
        openssl(dir,
                {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                 QStringLiteral("site.csr"), QStringLiteral("-CA"), QStringLiteral("ca.tmp"),
                 QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-set_serial"),
                 QStringLiteral("0x") + QString::number(QDateTime::currentMSecsSinceEpoch(), 16),
                 QStringLiteral("-days"), QStringLiteral("825"), QStringLiteral("-extfile"),
                 QStringLiteral("site.ext"), QStringLiteral("-out"), QStringLiteral("site.pem")});
    // ca.pem last: its presence says the folder is complete.
    return ok && QFile::rename(QDir(dir).filePath(QStringLiteral("ca.tmp")),
                               QDir(dir).filePath(QStringLiteral("ca.pem")));
}

// Returns an empty array when the file cannot be opened. The certificate and key built from it are
// then null, and load reports that at its null check.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Creates the folder if needed, then holds the lock while it creates any missing files and reads
// them back. The QLockFile is released when it goes out of scope at any return. The only
// completeness check is whether ca.pem exists, so a folder that has ca.pem but lacks site.pem or
// site.key fails at the null check instead of being rebuilt.
std::optional<QSslConfiguration> load(const QString &dir)
{
    // mkpath also succeeds when the folder already exists, and it creates missing parent folders.
    if (!QDir().mkpath(dir))
        return std::nullopt;
    // Servers sharing a folder must not make two authorities at once.
    QLockFile lock(QDir(dir).filePath(QStringLiteral(".lock")));
    // A second server waits here up to the timeout while the first one runs create. If the lock is
    // not obtained in that time, load returns nothing and writes nothing to stderr.
    if (!lock.tryLock(OpensslTimeoutMs))
        return std::nullopt;
    if (!QFile::exists(QDir(dir).filePath(QStringLiteral("ca.pem"))) && !create(dir))
        return std::nullopt;

    const QSslCertificate certificate(readFile(QDir(dir).filePath(QStringLiteral("site.pem"))),
                                      QSsl::Pem);
    // The key type must be Ec to match the P-256 keys that create makes. With any other type the
    // key would be null.
    const QSslKey key(readFile(QDir(dir).filePath(QStringLiteral("site.key"))), QSsl::Ec,
                      QSsl::Pem);
    if (certificate.isNull() || key.isNull()) {
        std::fputs("fakesite: cannot read the server certificate or key\n", stderr);
        return std::nullopt;
    }
    // Starting from the default configuration keeps Qt's protocol and cipher settings. Only the
    // server certificate and key are set; the CA is not added to the chain, so clients must trust
    // ca.pem themselves.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    return configuration;
}

} // namespace TlsIdentity
