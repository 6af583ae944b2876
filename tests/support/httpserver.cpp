#include "tests/support/httpserver.h"

#include <QTcpSocket>

#include <stdexcept>

namespace zoradoza::test {

namespace {

QByteArray routeKey(const QByteArray &method, const QByteArray &target)
{
    return method + ' ' + target;
}

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// Statuses whose answers never carry a body.
bool bodyless(int status)
{
    return status / 100 == 1 || status == 204 || status == 304;
}

} // namespace

QByteArray HttpRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QList<QByteArray> HttpRequest::headerNames() const
{
    QList<QByteArray> names;
    for (const auto &header : headers)
        names.append(header.first.toLower());
    return names;
}

HttpResponse HttpResponse::json(int status, QByteArray body)
{
    return {.status = status, .headers = {{"Content-Type", "application/json"}}, .body = std::move(body)};
}

HttpServer::HttpServer(const QHostAddress &address)
{
    if (!m_server.listen(address))
        throw std::runtime_error("test HTTP server cannot listen");
    connect(&m_server, &QTcpServer::newConnection, this, &HttpServer::accept);
}

QString HttpServer::url() const
{
    return urlAt(QStringLiteral("127.0.0.1"));
}

QString HttpServer::urlAt(const QString &host) const
{
    return QStringLiteral("http://") + host + u':' + QString::number(m_server.serverPort());
}

void HttpServer::on(const QByteArray &method, const QByteArray &target, HttpResponse response)
{
    on(method, target, [response](const HttpRequest &) { return response; });
}

void HttpServer::on(const QByteArray &method, const QByteArray &target, Handler handler)
{
    m_handlers.insert(routeKey(method, target), std::move(handler));
}

QList<QByteArray> HttpServer::log() const
{
    QList<QByteArray> lines;
    for (const HttpRequest &request : m_requests)
        lines.append(routeKey(request.method, request.target));
    return lines;
}

void HttpServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

// Handles every complete request in the socket's buffer; keeps a partial one for later.
void HttpServer::serve(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    for (;;) {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        if (requestLine.size() < 2) {
            socket->abort();
            return;
        }
        HttpRequest request{.method = requestLine[0], .target = requestLine[1]};
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = lines[i].left(colon);
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
        }
        if (buffer.size() < headEnd + 4 + length)
            return;
        request.body = buffer.mid(headEnd + 4, length);
        buffer.remove(0, headEnd + 4 + length);
        m_requests.append(request);

        const Handler handler = m_handlers.value(routeKey(request.method, request.target));
        const HttpResponse response = handler ? handler(request) : HttpResponse{.status = 404};
        if (response.mode == HttpResponse::Mode::neverAnswer)
            continue;
        if (response.mode == HttpResponse::Mode::close) {
            socket->abort();
            return;
        }
        QByteArray text = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
        for (const auto &[name, value] : response.headers)
            text += name + ": " + value + "\r\n";
        if (response.mode == HttpResponse::Mode::endless) {
            socket->write(text + "Connection: close\r\n\r\n" + response.body);
            connect(socket, &QTcpSocket::bytesWritten, this, [socket, body = response.body] {
                if (socket->bytesToWrite() < body.size())
                    socket->write(body);
            });
            return;
        }
        if (!bodyless(response.status))
            text += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        text += "\r\n";
        if (!bodyless(response.status))
            text += response.body;
        socket->write(text);
    }
}

} // namespace zoradoza::test
