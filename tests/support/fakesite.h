#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;
class QTemporaryDir;

// Runs the fakesite server for one test: a stand-in for the photo service on
// 127.0.0.1, reached by curl through http_proxy (see Sandbox). The static helpers
// name what its built-in catalogue shows, so tests need not spell it out.
class FakeSite final
{
public:
    explicit FakeSite(int lifetimeSeconds = 600);
    ~FakeSite();
    FakeSite(const FakeSite &) = delete;
    FakeSite &operator=(const FakeSite &) = delete;

    // Starts the server and waits (bounded) for the port it listens on.
    bool start();
    // Kills the server by its process id and waits until it is gone.
    void stop();

    bool isRunning() const;
    quint16 port() const { return m_port; }
    // The process id of the last started server; kept after stop().
    qint64 pid() const { return m_pid; }
    // "http://127.0.0.1:PORT"
    QString proxyUrl() const;

    // Serves exactly these bytes for this absolute address from now on, before
    // any built-in page.
    void setPage(const QString &absoluteUrl, const QByteArray &body, int status = 200,
                 const QByteArray &contentType = "text/html");
    // Every request so far, "GET http://host/path?query", oldest first.
    QStringList requests() const;
    void clearRequests();

    // --- The built-in catalogue ---

    // The photo count of a set is the number its last three digits make.
    static int photoCount(const QString &setId);
    // "http://www.flickr.com/photos/tester/sets/ID/"
    static QString setAddress(const QString &setId);
    // setAddress + "?page=N"
    static QString setPageAddress(const QString &setId, int page);
    // k counts from 1.
    static QString photoId(const QString &setId, int k);
    // "/photos/tester/PHOTOID/in/set-ID/", as a set page links it.
    static QString photoLink(const QString &setId, int k);
    static QString photoPageAddress(const QString &setId, int k);
    // The image as the photo page shows it, "...PHOTOID_SECRET.jpg?v=0".
    static QString imageAddress(const QString &setId, int k);
    // Its large variant, "...PHOTOID_SECRET_b.jpg?v=0".
    static QString largeImageAddress(const QString &setId, int k);
    // "PHOTOID_SECRET_b.jpg"
    static QString largeFileName(const QString &setId, int k);
    // "PHOTOID_SECRET.jpg"
    static QString mediumFileName(const QString &setId, int k);
    // The bytes the image hosts serve for an address (its query ignored).
    static QByteArray imageBytes(const QString &imageUrl);

private:
    QString logPath() const;
    QString rootPath() const;
    bool readPort();

    int m_lifetimeSeconds;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    qint64 m_pid = 0;
};
