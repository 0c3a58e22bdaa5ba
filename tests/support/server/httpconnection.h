// SPDX-License-Identifier: MIT
#pragma once

#include "server/httpserver.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>

class QSslSocket;
class QTimer;

// One client connection: answers requests one after the other for as long as the
// client keeps the connection, turns into an https tunnel after a CONNECT, and
// feeds the deliberately broken answers without ever waiting on the client.
// Deletes itself when the client goes away.
class HttpConnection final : public QObject
{
    Q_OBJECT

public:
    HttpConnection(QSslSocket *socket, const HttpServer::Settings &settings, QObject *parent);
    ~HttpConnection() override;

private:
    enum class State { Reading, Answering, Finished };

    void readRequests();
    bool takeRequest(Request &request);
    void respond(const Request &request);
    void holdOrDeliver(const Request &request, const Response &response);
    void deliver(const Request &request, Response response);
    void noteEnded();
    void openTunnel();
    void answer(const Response &response, bool withBody, bool keepAlive);
    void deliverBody(const Response &response);
    void feedEndless();
    void startTrickle(const QByteArray &body, qsizetype bytesPerStep, int intervalMs);
    void feedTrickle();
    void finish();

    QSslSocket *m_socket;
    const HttpServer::Settings &m_settings;
    QByteArray m_scheme = "http";
    QByteArray m_buffer;
    State m_state = State::Reading;
    QByteArray m_stream;
    qsizetype m_streamPosition = 0;
    qsizetype m_trickleBytes = 0;
    QTimer *m_trickleTimer = nullptr;
    // The address whose answer is under way, until its end is told.
    QByteArray m_answering;
    QDeadlineTimer m_holdDeadline;
};
