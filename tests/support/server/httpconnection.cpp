// SPDX-License-Identifier: MIT
#include "server/httpconnection.h"

#include <QSslSocket>
#include <QTimer>

namespace {

constexpr qsizetype MaxHeadSize = 64 * 1024;
constexpr qsizetype EndlessChunkSize = 64 * 1024;
constexpr qsizetype TrickleBytes = 2;
constexpr int TrickleIntervalMs = 1000;
constexpr qsizetype SlowBytes = 256;
constexpr int SlowIntervalMs = 100;
// A held answer waits at most this long, well within a client's stall limit, then
// answers 504: the test that held it sees its fault rather than a hang.
constexpr int HoldLimitMs = 20000;
constexpr int HoldCheckMs = 10;

struct HeadEnd
{
    qsizetype at = -1;
    qsizetype separatorSize = 0;
};

HeadEnd endOfHead(const QByteArray &buffer)
{
    const qsizetype crlf = buffer.indexOf("\r\n\r\n");
    const qsizetype lf = buffer.indexOf("\n\n");
    if (crlf >= 0 && (lf < 0 || crlf < lf))
        return {crlf, 4};
    if (lf >= 0)
        return {lf, 2};
    return {};
}

Response badRequest()
{
    return Response::html(400, "<html><body><h1>Bad Request</h1></body></html>\n");
}

Response heldTooLong(const QByteArray &untilEndOf)
{
    return Response::html(504, "<html><body><h1>Gateway Timeout</h1>\n<p>Held for the end of " +
                                   untilEndOf + ", which never came.</p></body></html>\n");
}

Response noTunnels()
{
    return Response::html(501,
                          "<html><body><h1>Not Implemented</h1>\n"
                          "<p>This fake site was started without --tls-dir.</p></body></html>\n");
}

} // namespace

HttpConnection::HttpConnection(QSslSocket *socket, const HttpServer::Settings &settings,
                               QObject *parent)
    : QObject(parent), m_socket(socket), m_settings(settings)
{
    m_socket->setParent(this);
    connect(m_socket, &QSslSocket::readyRead, this, &HttpConnection::readRequests);
    connect(m_socket, &QSslSocket::disconnected, this, &QObject::deleteLater);
    // A client that refuses the certificate drops the handshake; so does a client that
    // hangs up mid-answer. Either way nothing more can be said.
    connect(m_socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        m_state = State::Finished;
        m_socket->abort();
        deleteLater();
    });
    connect(m_socket, &QSslSocket::bytesWritten, this, &HttpConnection::feedEndless);
    connect(m_socket, &QSslSocket::encryptedBytesWritten, this, &HttpConnection::feedEndless);
    if (m_socket->bytesAvailable() > 0)
        readRequests();
}

HttpConnection::~HttpConnection()
{
    noteEnded();
}

void HttpConnection::noteEnded()
{
    if (m_answering.isEmpty())
        return;
    if (m_settings.ended)
        m_settings.ended(m_answering);
    m_answering.clear();
}

void HttpConnection::readRequests()
{
    const QByteArray incoming = m_socket->readAll();
    if (m_state == State::Finished)
        return;
    m_buffer += incoming;
    if (m_state != State::Reading)
        return;

    Request request;
    if (!takeRequest(request))
        return;
    m_state = State::Answering;
    if (m_settings.arrived)
        m_settings.arrived(request);
    if (m_settings.latencyMs > 0)
        QTimer::singleShot(m_settings.latencyMs, this, [this, request] { respond(request); });
    else
        respond(request);
}

// Takes the next complete request off the buffer; answers 400 itself for one it
// cannot read.
bool HttpConnection::takeRequest(Request &request)
{
    const HeadEnd end = endOfHead(m_buffer);
    if (end.at < 0) {
        if (m_buffer.size() > MaxHeadSize)
            answer(badRequest(), true, false);
        return false;
    }
    std::optional<Request> parsed = Request::fromHead(m_buffer.left(end.at), m_scheme);
    const qsizetype bodySize = parsed ? parsed->header("content-length").toLongLong() : 0;
    if (m_buffer.size() < end.at + end.separatorSize + bodySize)
        return false;
    m_buffer.remove(0, end.at + end.separatorSize + bodySize);
    if (!parsed || (parsed->isConnect() && m_scheme == "https")) {
        answer(badRequest(), true, false);
        return false;
    }
    request = *parsed;
    return true;
}

void HttpConnection::respond(const Request &request)
{
    if (m_state == State::Finished)
        return;
    const Response response = m_settings.handler(request);
    if (response.heldUntilEndOf.isEmpty() || !m_settings.hasEnded) {
        deliver(request, response);
        return;
    }
    m_holdDeadline = QDeadlineTimer(HoldLimitMs);
    holdOrDeliver(request, response);
}

void HttpConnection::holdOrDeliver(const Request &request, const Response &response)
{
    if (m_state == State::Finished)
        return;
    if (m_settings.hasEnded(response.heldUntilEndOf)) {
        deliver(request, response);
    } else if (m_holdDeadline.hasExpired()) {
        deliver(request, heldTooLong(response.heldUntilEndOf));
    } else {
        QTimer::singleShot(HoldCheckMs, this,
                           [this, request, response] { holdOrDeliver(request, response); });
    }
}

void HttpConnection::deliver(const Request &request, Response response)
{
    if (request.isConnect() && response.status == 200) {
        if (m_settings.tls) {
            openTunnel();
            return;
        }
        response = noTunnels();
    }
    if (!request.isConnect())
        m_answering = request.absoluteUrl;
    answer(response, request.method != "HEAD", request.keepAlive && !request.isConnect());
}

// The tunnel's TLS runs on the same socket; what comes through it afterwards is
// read as origin-form https requests.
void HttpConnection::openTunnel()
{
    m_socket->write("HTTP/1.1 200 Connection established\r\n\r\n");
    m_scheme = "https";
    m_buffer.clear();
    m_socket->setSslConfiguration(*m_settings.tls);
    m_socket->startServerEncryption();
    m_state = State::Reading;
}

void HttpConnection::answer(const Response &response, bool withBody, bool keepAlive)
{
    if (response.delivery == Response::Delivery::HangUp) {
        finish();
        return;
    }
    const bool staysOpen = keepAlive && response.keepsConnection();
    m_socket->write(response.head(staysOpen));
    if (withBody)
        deliverBody(response);
    else
        noteEnded();
    if (!staysOpen) {
        if (m_state != State::Finished)
            finish();
        return;
    }
    m_state = State::Reading;
    // A request sent before this answer waits in the buffer.
    QTimer::singleShot(0, this, &HttpConnection::readRequests);
}

// Whole answers are written at once; the broken ones leave the connection unusable
// for further requests.
void HttpConnection::deliverBody(const Response &response)
{
    switch (response.delivery) {
    case Response::Delivery::Whole:
        m_socket->write(response.body);
        noteEnded();
        return;
    case Response::Delivery::CutShort:
    case Response::Delivery::CloseDelimited:
        m_socket->write(response.body);
        finish();
        return;
    case Response::Delivery::NoLength:
        // One chunk, then the connection closes before the last, empty chunk: a body
        // of no announced length that the client can still tell was cut short.
        m_socket->write(QByteArray::number(response.body.size(), 16) + "\r\n" + response.body +
                        "\r\n");
        finish();
        return;
    case Response::Delivery::Stall:
        // Keeps the connection open until the client gives up.
        m_socket->write(response.body);
        m_state = State::Finished;
        return;
    case Response::Delivery::Endless:
        m_state = State::Finished;
        while (m_stream.size() < EndlessChunkSize && !response.body.isEmpty())
            m_stream += response.body;
        feedEndless();
        return;
    case Response::Delivery::Trickle:
        startTrickle(response.body, TrickleBytes, TrickleIntervalMs);
        return;
    case Response::Delivery::Slow:
        startTrickle(response.body, SlowBytes, SlowIntervalMs);
        return;
    case Response::Delivery::HangUp:
        return;
    }
}

// Small steps at short intervals keep the rate even over any second a client measures.
void HttpConnection::startTrickle(const QByteArray &body, qsizetype bytesPerStep, int intervalMs)
{
    m_state = State::Finished;
    m_stream = body.isEmpty() ? QByteArray("  ") : body;
    m_trickleBytes = bytesPerStep;
    m_trickleTimer = new QTimer(this);
    connect(m_trickleTimer, &QTimer::timeout, this, &HttpConnection::feedTrickle);
    m_trickleTimer->start(intervalMs);
    feedTrickle();
}

// Refills only when what was written has drained, so memory stays bounded and the
// client sets the pace.
void HttpConnection::feedEndless()
{
    if (m_stream.isEmpty() || m_trickleTimer)
        return;
    if (m_socket->bytesToWrite() + m_socket->encryptedBytesToWrite() < EndlessChunkSize)
        m_socket->write(m_stream);
}

void HttpConnection::feedTrickle()
{
    QByteArray bytes;
    while (bytes.size() < m_trickleBytes) {
        bytes += m_stream.at(m_streamPosition);
        m_streamPosition = (m_streamPosition + 1) % m_stream.size();
    }
    m_socket->write(bytes);
}

void HttpConnection::finish()
{
    m_state = State::Finished;
    m_socket->disconnectFromHost();
}
