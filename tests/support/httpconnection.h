#pragma once

#include "httpserver.h"

#include <QByteArray>
#include <QObject>

class QTcpSocket;

// One client connection: reads one request head, answers it, and closes (every
// answer says "Connection: close"). Deletes itself when the client goes away.
class HttpConnection final : public QObject
{
    Q_OBJECT

public:
    HttpConnection(QTcpSocket *socket, const HttpServer::Handler &handler, QObject *parent);

private:
    void readHead();
    void answer(const Response &response, bool withBody);

    QTcpSocket *m_socket;
    const HttpServer::Handler &m_handler;
    QByteArray m_buffer;
    bool m_answered = false;
};
