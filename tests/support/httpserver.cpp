/*
 * Wraps a QTcpServer bound to the loopback address on a port the system picks. It hands each
 * accepted socket to a new HttpConnection that shares this server's handler.
 */
#include "httpserver.h"

#include "httpconnection.h"

#include <QHostAddress>

HttpServer::HttpServer(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
    connect(&m_server, &QTcpServer::newConnection, this, &HttpServer::acceptPendingConnections);
}

bool HttpServer::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

quint16 HttpServer::port() const
{
    return m_server.serverPort();
}

void HttpServer::acceptPendingConnections()
{
    // Each connection is parented here and keeps a reference to m_handler, so the server must
    // outlive them.
    while (QTcpSocket *socket = m_server.nextPendingConnection())
        new HttpConnection(socket, m_handler, this);
}
