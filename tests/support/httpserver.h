#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <utility>

class QTcpSocket;

namespace zoradoza::test {

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// One request as the server received it.
struct HttpRequest
{
    QByteArray method;
    // Path and query, as sent.
    QByteArray target;
    // In the order received, names as sent, values without surrounding blanks.
    HttpHeaders headers;
    QByteArray body;

    // The value of the first header called `name` (any case); empty when there is none.
    QByteArray header(const QByteArray &name) const;
    // The header names in the order received, in lower case.
    QList<QByteArray> headerNames() const;
};

struct HttpResponse
{
    enum class Mode {
        answer,
        // Accept the request and never answer it, keeping the connection open.
        neverAnswer,
        // Close the connection without answering.
        close,
        // The status and headers, then the body over and over without end (no length given),
        // as fast as the client reads.
        endless,
    };

    int status = 200;
    HttpHeaders headers;
    QByteArray body;
    Mode mode = Mode::answer;

    // A JSON answer: the body with the JSON media type.
    static HttpResponse json(int status, QByteArray body);
};

// A small HTTP/1.1 server on 127.0.0.1 (a free port) with canned answers per method and target,
// recording every request it receives. A request with no answer set gets a 404.
class HttpServer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpServer)

public:
    using Handler = std::function<HttpResponse(const HttpRequest &)>;

    // Listens on `address`, by default the loopback one.
    explicit HttpServer(const QHostAddress &address = QHostAddress::LocalHost);

    // "http://127.0.0.1:PORT"
    QString url() const;
    // "http://HOST:PORT", for a server that listens on more than the loopback address.
    QString urlAt(const QString &host) const;

    // Every request for `method` and `target` (path and query) gets `response`.
    void on(const QByteArray &method, const QByteArray &target, HttpResponse response);
    // Every request for `method` and `target` gets what `handler` makes of it.
    void on(const QByteArray &method, const QByteArray &target, Handler handler);

    const QList<HttpRequest> &requests() const { return m_requests; }
    // The targets of the requests received so far, each as "METHOD target".
    QList<QByteArray> log() const;

private:
    void accept();
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QByteArray, Handler> m_handlers;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<HttpRequest> m_requests;
};

} // namespace zoradoza::test
