#pragma once

#include "request.h"
#include "response.h"

#include <QObject>
#include <QTcpServer>

#include <functional>

// Accepts connections on 127.0.0.1 at a port the system chooses and answers each
// one on its own, so a stalled transfer never holds up the others.
class HttpServer final : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<Response(const Request &)>;

    explicit HttpServer(Handler handler, QObject *parent = nullptr);

    bool listen();
    quint16 port() const;

private:
    void acceptPendingConnections();

    QTcpServer m_server;
    Handler m_handler;
};
