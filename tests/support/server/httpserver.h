// SPDX-License-Identifier: MIT
#pragma once

#include "server/request.h"
#include "server/response.h"

#include <functional>
#include <optional>
#include <QSslConfiguration>
#include <QTcpServer>

// Accepts connections on 127.0.0.1 at a port the system chooses and answers each
// one on its own, so a stalled transfer never holds up the others. Every socket can
// turn into an https tunnel after a CONNECT.
class HttpServer final : public QTcpServer
{
    Q_OBJECT

public:
    using Handler = std::function<Response(const Request &)>;

    struct Settings
    {
        Handler handler;
        // Told of each request as it arrives, before any latency.
        std::function<void(const Request &)> arrived;
        // Told of each answer's end, by the absolute address asked for: a whole answer
        // once written, a broken one when its connection goes.
        std::function<void(const QByteArray &)> ended;
        // Whether the answer to an address has ended, for the answers held until then.
        std::function<bool(const QByteArray &)> hasEnded;
        // Without it CONNECT is refused.
        std::optional<QSslConfiguration> tls;
        // Every answer waits this long.
        int latencyMs = 0;
    };

    explicit HttpServer(Settings settings, QObject *parent = nullptr);

    bool listenOnLocalHost();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void acceptPendingConnections();

    Settings m_settings;
};
