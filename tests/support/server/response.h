// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <utility>

// What the site answers. Besides whole answers it can break a transfer on purpose,
// the way an overloaded image server did then and does now.
struct Response
{
    enum class Delivery {
        Whole,
        // Sends the body, then closes although the announced length is larger.
        CutShort,
        // Sends the body, then nothing more while keeping the connection open.
        Stall,
        // No length announced (chunked): sends the body as one chunk and closes before
        // the last, so the client can tell it was cut short.
        NoLength,
        // No length announced, nor chunks: sends the body and closes, which ends such a
        // body, so the client cannot tell it was cut short.
        CloseDelimited,
        // No length announced: repeats the body for as long as the client reads.
        Endless,
        // No length announced: the body two bytes a second, over and over.
        Trickle,
        // The same at 2560 bytes a second: slow, yet faster than a client's stall limit.
        Slow,
        // Nothing at all: the connection closes before an answer, as a host that went
        // away does.
        HangUp,
    };

    int status = 200;
    QByteArray contentType;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    Delivery delivery = Delivery::Whole;
    // The Content-Length sent; the body's own size unless the transfer is broken.
    qsizetype announcedLength = -1;
    // When set, the answer waits until the answer to this absolute address has ended
    // (see HttpServer::Settings::hasEnded).
    QByteArray heldUntilEndOf;

    static Response html(int status, const QByteArray &body);
    static Response broken(Delivery delivery, const QByteArray &sentPart,
                           qsizetype announcedLength);
    static Response redirect(int status, const QByteArray &location);

    // Whether the connection can serve another request after this answer.
    bool keepsConnection() const { return delivery == Delivery::Whole; }
    // Status line and headers, ending with the empty line.
    QByteArray head(bool keepAlive) const;
};
