#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

namespace zoradoza {

// One answer of a server that speaks HTTP/1.1 over a Unix socket (a container engine).
struct HttpAnswer
{
    int status = 0;
    QByteArray body{};
};

struct HttpLimits
{
    // The whole request, from connecting to the last byte of the answer.
    std::chrono::milliseconds timeout = std::chrono::seconds(3);
    // The largest answer taken, headers and body together; a bigger one fails the request.
    qint64 maxBytes = 8 * 1024 * 1024;
};

// The answer held by the bytes received so far: none while it is incomplete. `closed`: the
// server has closed the connection, which ends an answer that has neither a length nor chunks.
// The body is undone from chunked transfer coding. Throws Error on bytes that are not an HTTP
// answer, on an answer larger than `maxBytes` and on an answer cut short by the close.
std::optional<HttpAnswer> parseHttpAnswer(QByteArrayView bytes, qint64 maxBytes, bool closed);

// Sends `method target` with no body to the server listening on the Unix socket `socketPath`
// and waits for its answer, within `limits`. Throws Error when the socket cannot be reached, the
// time runs out or the answer cannot be read.
QCoro::Task<HttpAnswer> httpRequest(QString socketPath, QByteArray method, QByteArray target, HttpLimits limits = {});

} // namespace zoradoza
