// SPDX-License-Identifier: MIT
#include "server/httpserver.h"

#include "server/httpconnection.h"

#include <QHostAddress>
#include <QSslSocket>

HttpServer::HttpServer(Settings settings, QObject *parent)
    : QTcpServer(parent), m_settings(std::move(settings))
{
    connect(this, &QTcpServer::newConnection, this, &HttpServer::acceptPendingConnections);
}

bool HttpServer::listenOnLocalHost()
{
    return listen(QHostAddress::LocalHost, 0);
}

// A plain socket cannot start TLS later, so every connection gets an SSL socket that
// stays unencrypted until a CONNECT asks for a tunnel.
void HttpServer::incomingConnection(qintptr socketDescriptor)
{
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    addPendingConnection(socket);
}

void HttpServer::acceptPendingConnections()
{
    while (QTcpSocket *socket = nextPendingConnection()) {
        if (auto *sslSocket = qobject_cast<QSslSocket *>(socket))
            new HttpConnection(sslSocket, m_settings, this);
        else
            socket->deleteLater();
    }
}
