/*
 * Serves one HTTP exchange per accepted socket. Bytes gather in a buffer until the blank line that
 * ends the head. The head is parsed into a Request, the shared handler turns it into a Response,
 * and the answer is written before the socket is closed. Once an answer is out, any further input
 * is read and dropped.
 */
#include "httpconnection.h"

#include <QTcpSocket>

namespace {

// A buffer that grows past this many bytes without a blank line is answered 400, so a client
// cannot make it grow without bound.
constexpr qsizetype MaxHeadSize = 64 * 1024;

// Returns the offset of the separator, so left(end) excludes it. A CRLF pair is looked for first,
// wherever it sits, and a bare LF pair is the fallback.
qsizetype endOfHead(const QByteArray &buffer)
{
    const qsizetype crlf = buffer.indexOf("\r\n\r\n");
    if (crlf >= 0)
        return crlf;
    return buffer.indexOf("\n\n");
}

} // namespace

HttpConnection::HttpConnection(QTcpSocket *socket, const HttpServer::Handler &handler, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_handler(handler)
{
    // Reparenting makes the socket go away together with this object.
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::readHead);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    // Bytes that arrived before the connect may raise no further readyRead, so they are read now.
    if (m_socket->bytesAvailable() > 0)
        readHead();
}

void HttpConnection::readHead()
{
    // After the one answer, input is drained so it does not pile up in the socket.
    if (m_answered) {
        m_socket->readAll();
        return;
    }
    m_buffer += m_socket->readAll();
    const qsizetype end = endOfHead(m_buffer);
    if (end < 0) {
        if (m_buffer.size() > MaxHeadSize)
            answer(Response::html(400, "<html><body><h1>Bad Request</h1></body></html>\n"), true);
        return;
    }

    const std::optional<Request> request = Request::fromHead(m_buffer.left(end));
    if (!request) {
        answer(Response::html(400, "<html><body><h1>Bad Request</h1></body></html>\n"), true);
        return;
    }
    // A HEAD request gets the head alone, which also makes a stalling response close at once.
    answer(m_handler(*request), request->method != "HEAD");
}

void HttpConnection::answer(const Response &response, bool withBody)
{
    // Set before writing, so bytes that still arrive are dropped by readHead.
    m_answered = true;
    m_socket->write(response.head());
    if (withBody)
        m_socket->write(response.body);
    // A stalled answer keeps the connection open until the client gives up.
    if (response.delivery != Response::Delivery::Stall || !withBody)
        m_socket->disconnectFromHost();
}
