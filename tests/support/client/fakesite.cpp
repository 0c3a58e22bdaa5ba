// SPDX-License-Identifier: MIT
#include "client/fakesite.h"

#include "catalogue/catalogueids.h"
#include "catalogue/fixturestore.h"
#include "catalogue/imagebytes.h"
#include "client/processreaper.h"

#include <csignal>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/prctl.h>

namespace {

// Bounds the wait for the server's port line, both the process start and the read.
constexpr int StartTimeoutMs = 10000;
// Bounds the wait after kill() in stop().
constexpr int StopTimeoutMs = 10000;

QString webRoot()
{
    return QStringLiteral("http://") + CatalogueIds::WebHost;
}

// The server looks a page up by the address exactly as the client sends it, scheme and
// host first. The rest may be anything: hostile paths are served on purpose.
bool isAbsoluteWebAddress(const QString &url)
{
    for (const QString &scheme : {QStringLiteral("http://"), QStringLiteral("https://")}) {
        if (url.startsWith(scheme))
            return url.size() > scheme.size() && url.at(scheme.size()) != u'/';
    }
    return false;
}

} // namespace

FakeSite::FakeSite(int lifetimeSeconds) : m_lifetimeSeconds(lifetimeSeconds) {}

FakeSite::~FakeSite()
{
    // The process is killed before m_dir is destroyed, and destroying m_dir removes the temporary
    // directory.
    stop();
}

bool FakeSite::start()
{
    // A second start() on a running server keeps its port and its pages.
    if (isRunning())
        return true;

    // Each start gets a fresh directory, so pages and the request log from an earlier run don't
    // carry over. Pages set after stop() land in the old directory and are discarded here.
    m_dir = std::make_unique<QTemporaryDir>();
    // The server serves fixture pages from "root", which must exist before the server starts.
    if (!m_dir->isValid() || !QDir(m_dir->path()).mkdir(QStringLiteral("root")))
        return false;

    // Whatever this test starts from here on ends with it, however it ends.
    ProcessReaper::guardThisProcess();
    m_process = std::make_unique<QProcess>();
    // stderr goes straight to the test's output, leaving stdout for the port line that readPort()
    // reads.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The server goes the moment the test does, without waiting for the reaper.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // tlsPath() is not created here: the server builds the certificate authority there itself.
    m_process->start(QString::fromUtf8(ALBUMHAUL_FAKESITE_PATH),
                     {QStringLiteral("--root"), rootPath(), QStringLiteral("--log"), logPath(),
                      QStringLiteral("--lifetime"), QString::number(m_lifetimeSeconds),
                      QStringLiteral("--tls-dir"), tlsPath(), QStringLiteral("--latency-ms"),
                      QString::number(m_latencyMs)});
    if (!m_process->waitForStarted(StartTimeoutMs)) {
        // m_dir is kept, but without a process isRunning() stays false.
        m_process.reset();
        return false;
    }
    // Recorded before the port is read, so pid() names the process even when startup fails below.
    m_pid = m_process->processId();
    if (!readPort()) {
        // The process started but gave no usable port, so stop() kills it and clears the port.
        stop();
        return false;
    }
    return true;
}

bool FakeSite::readPort()
{
    // One deadline covers the whole loop, so repeated partial reads cannot extend the wait past
    // StartTimeoutMs.
    const QDeadlineTimer deadline(StartTimeoutMs);
    while (!m_process->canReadLine()) {
        // A server that has exited returns at once instead of waiting out the deadline.
        if (deadline.hasExpired() || m_process->state() != QProcess::Running)
            return false;
        // The return value is ignored: the loop re-checks for a full line. If 3000 ms have passed,
        // this waits at most 7000 ms more.
        m_process->waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    }
    bool ok = false;
    // The first stdout line is the port, for example "43125\n" gives 43125. Anything non-numeric
    // sets ok to false.
    m_port = m_process->readLine().trimmed().toUShort(&ok);
    return ok && m_port != 0;
}

void FakeSite::stop()
{
    if (m_process) {
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            // Waits so that the port and the process are really gone before a restart or
            // destruction.
            m_process->waitForFinished(StopTimeoutMs);
        }
        m_process.reset();
    }
    // Cleared even without a process, so isRunning() is false after any stop().
    m_port = 0;
}

bool FakeSite::isRunning() const
{
    // A process that is running but has not yet reported its port does not count as running.
    return m_process && m_process->state() == QProcess::Running && m_port != 0;
}

QString FakeSite::proxyUrl() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(m_port);
}

QString FakeSite::programPath()
{
    return QString::fromUtf8(ALBUMHAUL_FAKESITE_PATH);
}

QString FakeSite::caBundle() const
{
    // m_dir is null before the first start(), so the private path helpers below cannot be called
    // then.
    return m_dir ? QDir(tlsPath()).filePath(QStringLiteral("ca.pem")) : QString();
}

bool FakeSite::setPage(const QString &absoluteUrl, const QByteArray &body, int status,
                       const QByteArray &contentType, const Headers &headers)
{
    // The m_dir check comes first because rootPath() dereferences m_dir.
    if (!m_dir || !isAbsoluteWebAddress(absoluteUrl))
        return false;
    // The address's UTF-8 bytes are the lookup key, because the server matches the request address
    // exactly as the client sends it.
    return FixtureStore::write(rootPath(), absoluteUrl.toUtf8(),
                               {status, contentType, body, headers});
}

bool FakeSite::failAnswer(const QString &absoluteUrl, int times, int status, const Headers &headers,
                          const QByteArray &body)
{
    if (!m_dir || !isAbsoluteWebAddress(absoluteUrl))
        return false;
    // Failure bodies are always labelled text/html, whatever body is given.
    return FixtureStore::writeFailure(rootPath(), absoluteUrl.toUtf8(), times,
                                      {status, "text/html", body, headers});
}

bool FakeSite::holdAnswer(const QString &absoluteUrl, const QString &untilEndOf)
{
    // Both addresses must be absolute, because the server compares the held one against the exact
    // address whose answer it waits on.
    if (!m_dir || !isAbsoluteWebAddress(absoluteUrl) || !isAbsoluteWebAddress(untilEndOf))
        return false;
    return FixtureStore::writeHold(rootPath(), absoluteUrl.toUtf8(), untilEndOf.toUtf8());
}

QStringList FakeSite::requests() const
{
    if (!m_dir)
        return {};
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    // The log is re-read whole on each call. Empty pieces are dropped, so the final newline adds
    // no blank entry.
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            lines.append(QString::fromUtf8(line));
    }
    return lines;
}

QStringList FakeSite::pageRequests() const
{
    QStringList lines = requests();
    // Keeps only the page requests, plain and tunnelled, dropping each tunnel's opening line.
    lines.removeIf([](const QString &line) { return line.startsWith(QStringLiteral("CONNECT ")); });
    return lines;
}

void FakeSite::clearRequests()
{
    // Truncates the log in place rather than deleting it. Before start() there is no log to clear.
    if (m_dir)
        QFile::resize(logPath(), 0);
}

QString FakeSite::logPath() const
{
    return m_dir->filePath(QStringLiteral("requests.log"));
}

QString FakeSite::rootPath() const
{
    return m_dir->filePath(QStringLiteral("root"));
}

QString FakeSite::tlsPath() const
{
    return m_dir->filePath(QStringLiteral("tls"));
}

int FakeSite::photoCount(const QString &setId)
{
    return CatalogueIds::photoCount(setId);
}

QString FakeSite::setAddress(const QString &setId)
{
    return webRoot() + CatalogueIds::setLink(setId);
}

QString FakeSite::setPageAddress(const QString &setId, int page)
{
    return setAddress(setId) + QStringLiteral("?page=") + QString::number(page);
}

QString FakeSite::photoId(const QString &setId, int k)
{
    return CatalogueIds::photoId(setId, k);
}

QString FakeSite::photoLink(const QString &setId, int k)
{
    return CatalogueIds::photoLink(setId, photoId(setId, k));
}

QString FakeSite::photoPageAddress(const QString &setId, int k)
{
    return webRoot() + photoLink(setId, k);
}

QString FakeSite::imageAddress(const QString &setId, int k)
{
    // The "?v=0" query matches the address the photo page shows. The image bytes ignore the query.
    return CatalogueIds::imageUrl(photoId(setId, k), QString()) + QStringLiteral("?v=0");
}

QString FakeSite::largeImageAddress(const QString &setId, int k)
{
    // The "_b" variant goes between the secret and ".jpg".
    return CatalogueIds::imageUrl(photoId(setId, k), QStringLiteral("_b")) + QStringLiteral("?v=0");
}

QString FakeSite::largeFileName(const QString &setId, int k)
{
    return CatalogueIds::largeFileName(setId, k);
}

QString FakeSite::mediumFileName(const QString &setId, int k)
{
    return CatalogueIds::mediumFileName(setId, k);
}

QByteArray FakeSite::imageBytes(const QString &imageUrl)
{
    return FakeImages::bytesFor(imageUrl);
}

QString FakeSite::albumId(int mode, int count, PageForm form)
{
    // The casts carry the numbers over unchanged, so mode and PageForm's values must match
    // CatalogueIds' enumerators.
    return CatalogueIds::albumId(static_cast<CatalogueIds::AlbumMode>(mode), count,
                                 static_cast<CatalogueIds::AlbumPageForm>(form));
}

QString FakeSite::albumAddress(const QString &albumId)
{
    return QStringLiteral("https://") + CatalogueIds::WebHost + CatalogueIds::albumLink(albumId);
}

QString FakeSite::albumPhotoId(const QString &albumId, int k)
{
    return CatalogueIds::albumPhotoId(albumId, k);
}

QString FakeSite::albumImageAddress(const QString &albumId, int k, const QString &suffix)
{
    return CatalogueIds::albumImageUrl(albumId, k, suffix);
}

QString FakeSite::albumFileName(const QString &albumId, int k, const QString &suffix)
{
    return CatalogueIds::albumFileName(albumId, k, suffix);
}

QString FakeSite::albumOriginalAddress(const QString &albumId, int k)
{
    return CatalogueIds::albumOriginalUrl(albumId, k);
}

QString FakeSite::albumOriginalFileName(const QString &albumId, int k)
{
    return CatalogueIds::albumOriginalFileName(albumId, k);
}

QString FakeSite::albumLargerAddress(const QString &albumId, int k, const QString &key)
{
    return CatalogueIds::albumLargerUrl(albumId, k, key);
}

QString FakeSite::siteKey()
{
    return CatalogueIds::SiteKey;
}

QString FakeSite::expiredSiteKey()
{
    return CatalogueIds::ExpiredSiteKey;
}

QString FakeSite::guestPassAlbum()
{
    return CatalogueIds::GuestPassAlbum;
}

QString FakeSite::ownerNsid()
{
    return CatalogueIds::OwnerNsid;
}
