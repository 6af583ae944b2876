#pragma once

#include <QByteArray>
#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>

#include <functional>

namespace zoradoza::test {

// A container engine on a Unix socket that answers with recorded bytes: whatever `answer`
// returns for the request line, then it closes the connection. An empty answer is never sent,
// and the connection stays open: a slow engine.
class FakeEngine final : public QObject
{
public:
    explicit FakeEngine(const QString &path)
    {
        m_server.listen(path);
        connect(&m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    bool listening() const { return m_server.isListening(); }

    // Request line -> the raw answer.
    std::function<QByteArray(const QByteArray &requestLine)> answer;
    // The request lines received, in order.
    QList<QByteArray> requests;

private:
    void serve(QLocalSocket *socket)
    {
        auto *received = new QByteArray;
        connect(socket, &QLocalSocket::disconnected, socket, [socket, received] {
            delete received;
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket, received] {
            received->append(socket->readAll());
            if (!received->contains("\r\n\r\n") || received->isEmpty())
                return;
            const QByteArray line = received->left(received->indexOf("\r\n"));
            received->clear();
            requests.append(line);
            const QByteArray bytes = answer ? answer(line) : QByteArray();
            if (bytes.isEmpty())
                return;
            socket->write(bytes);
            socket->disconnectFromServer();
        });
    }

    QLocalServer m_server;
};

// An answer with a length.
inline QByteArray answerOf(const QByteArray &body, int status = 200)
{
    return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// The same body in chunks of `size` bytes, as the engine sends long lists.
inline QByteArray chunkedAnswerOf(const QByteArray &body, qsizetype size = 7)
{
    QByteArray out = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (qsizetype at = 0; at < body.size(); at += size) {
        const QByteArray chunk = body.mid(at, size);
        out += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    return out + "0\r\n\r\n";
}

} // namespace zoradoza::test
