#pragma once

#include <QByteArray>
#include <QList>

#include <utility>

// What the site answers. Besides whole answers it can break a transfer on purpose,
// the way an overloaded image server of the time did.
struct Response
{
    enum class Delivery {
        Whole,
        // Sends the body, then closes although the announced length is larger.
        CutShort,
        // Sends the body, then nothing more while keeping the connection open.
        Stall,
    };

    int status = 200;
    QByteArray contentType;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    Delivery delivery = Delivery::Whole;
    // The Content-Length sent; the body's own size unless the transfer is broken.
    qsizetype announcedLength = -1;

    static Response html(int status, const QByteArray &body);
    static Response broken(Delivery delivery, const QByteArray &sentPart, qsizetype announcedLength);

    // Status line and headers, ending with the empty line.
    QByteArray head() const;
};
