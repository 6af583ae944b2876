#include "app/containers/http.h"

#include "app/platform/error.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QLocalSocket>
#include <QTimer>

#include <memory>

namespace zoradoza {

namespace {

Error tooLarge(qint64 maxBytes)
{
    return Error(QCoreApplication::translate("Engine", "risposta del motore troppo grande (oltre %1 byte)").arg(maxBytes));
}

// `what` is a source text of the context "Engine": the part of the answer that was wrong.
Error malformed(const char *what)
{
    return Error(QCoreApplication::translate("Engine", "risposta del motore non valida: %1")
                     .arg(QCoreApplication::translate("Engine", what)));
}

// The chunked body that starts at `bytes`: none while incomplete.
std::optional<QByteArray> unchunk(QByteArrayView bytes)
{
    QByteArray body;
    qsizetype at = 0;
    while (true) {
        const qsizetype lineEnd = bytes.indexOf(QByteArrayView("\r\n"), at);
        if (lineEnd < 0)
            return std::nullopt;
        // A chunk size may carry extensions after ";", which say nothing we need.
        QByteArrayView sizeText = bytes.sliced(at, lineEnd - at);
        if (const qsizetype semicolon = sizeText.indexOf(';'); semicolon >= 0)
            sizeText = sizeText.first(semicolon);
        bool ok = false;
        const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0)
            throw malformed(QT_TRANSLATE_NOOP("Engine", "lunghezza di un blocco"));
        at = lineEnd + 2;
        if (size == 0)
            return body; // trailers, if any, are not needed
        // Written so that no announced size, however large, overflows.
        if (bytes.size() - at - 2 < size)
            return std::nullopt;
        if (bytes.sliced(at + size, 2) != QByteArrayView("\r\n"))
            throw malformed(QT_TRANSLATE_NOOP("Engine", "fine di un blocco"));
        body.append(bytes.sliced(at, size));
        at += size + 2;
    }
}

} // namespace

std::optional<HttpAnswer> parseHttpAnswer(QByteArrayView bytes, qint64 maxBytes, bool closed)
{
    if (bytes.size() > maxBytes)
        throw tooLarge(maxBytes);
    const qsizetype headEnd = bytes.indexOf(QByteArrayView("\r\n\r\n"));
    if (headEnd < 0) {
        if (closed || (bytes.size() >= 5 && !bytes.startsWith(QByteArrayView("HTTP/"))))
            throw malformed(QT_TRANSLATE_NOOP("Engine", "intestazione"));
        return std::nullopt;
    }
    const QList<QByteArray> lines = bytes.first(headEnd).toByteArray().split('\n');
    // "HTTP/1.1 200 OK"
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    bool ok = false;
    const int status = statusLine.size() >= 2 ? statusLine[1].toInt(&ok) : 0;
    if (!statusLine.first().startsWith("HTTP/1.") || !ok || status < 100 || status > 599)
        throw malformed(QT_TRANSLATE_NOOP("Engine", "riga di stato"));

    std::optional<qint64> length;
    bool chunked = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0)
            throw malformed(QT_TRANSLATE_NOOP("Engine", "intestazione"));
        const QByteArray name = lines[i].first(colon).trimmed().toLower();
        const QByteArray value = lines[i].sliced(colon + 1).trimmed();
        if (name == "content-length") {
            length = value.toLongLong(&ok);
            if (!ok || *length < 0)
                throw malformed(QT_TRANSLATE_NOOP("Engine", "Content-Length"));
        } else if (name == "transfer-encoding") {
            chunked = value.toLower().contains("chunked");
        }
    }

    const QByteArrayView rest = bytes.sliced(headEnd + 4);
    HttpAnswer answer{.status = status};
    // No body at all: informational answers, 204 and 304.
    if ((status >= 100 && status < 200) || status == 204 || status == 304)
        return answer;
    if (chunked) {
        std::optional<QByteArray> body = unchunk(rest);
        if (!body) {
            if (closed)
                throw malformed(QT_TRANSLATE_NOOP("Engine", "risposta interrotta"));
            return std::nullopt;
        }
        answer.body = std::move(*body);
        return answer;
    }
    if (length) {
        if (*length > maxBytes)
            throw tooLarge(maxBytes);
        if (rest.size() < *length) {
            if (closed)
                throw malformed(QT_TRANSLATE_NOOP("Engine", "risposta interrotta"));
            return std::nullopt;
        }
        answer.body = rest.first(*length).toByteArray();
        return answer;
    }
    if (!closed)
        return std::nullopt;
    answer.body = rest.toByteArray();
    return answer;
}

namespace {

// One request on one connection. Everything it waits for ends in `done`: the answer, an error,
// the server closing the connection, or the deadline.
class Exchange final : public QObject
{
    Q_OBJECT

public:
    Exchange(const QString &socketPath, QByteArray request, HttpLimits limits)
        : m_request(std::move(request))
        , m_limits(limits)
    {
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, [this] {
            finish(Error(QCoreApplication::translate("Engine", "il motore non ha risposto in tempo")));
        });
        connect(&m_socket, &QLocalSocket::connected, this, [this] { m_socket.write(m_request); });
        connect(&m_socket, &QLocalSocket::readyRead, this, [this] { take(false); });
        connect(&m_socket, &QLocalSocket::disconnected, this, [this] { take(true); });
        connect(&m_socket, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError error) {
            // The server closing after its answer is the normal end of an answer without a length.
            if (error == QLocalSocket::PeerClosedError)
                take(true);
            else
                finish(Error(m_socket.errorString()));
        });
        m_deadline.start(m_limits.timeout);
        m_socket.connectToServer(socketPath);
    }

    bool finished() const { return m_finished; }
    // The answer, or the error that ended the exchange.
    HttpAnswer result() const
    {
        if (m_error)
            throw *m_error;
        return m_answer;
    }

Q_SIGNALS:
    void done();

private:
    void take(bool closed)
    {
        if (m_finished)
            return;
        m_received.append(m_socket.readAll());
        try {
            if (std::optional<HttpAnswer> answer = parseHttpAnswer(m_received, m_limits.maxBytes, closed)) {
                m_answer = std::move(*answer);
                finish(std::nullopt);
            } else if (closed) {
                finish(Error(QCoreApplication::translate("Engine", "il motore ha chiuso la connessione senza rispondere")));
            }
        } catch (const Error &error) {
            finish(error);
        }
    }

    void finish(std::optional<Error> error)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_error = std::move(error);
        m_deadline.stop();
        // No more signals from the socket: the exchange is over, whatever it still sends.
        m_socket.disconnect(this);
        m_socket.abort();
        Q_EMIT done();
    }

    QLocalSocket m_socket;
    QTimer m_deadline;
    QByteArray m_request;
    HttpLimits m_limits;
    QByteArray m_received;
    HttpAnswer m_answer;
    std::optional<Error> m_error;
    bool m_finished = false;
};

} // namespace

QCoro::Task<HttpAnswer> httpRequest(QString socketPath, QByteArray method, QByteArray target, HttpLimits limits)
{
    QByteArray request = method + ' ' + target + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n";
    if (method == "POST")
        request += "Content-Length: 0\r\n";
    request += "\r\n";
    const auto exchange = std::make_unique<Exchange>(socketPath, std::move(request), limits);
    if (!exchange->finished())
        co_await qCoro(exchange.get(), &Exchange::done);
    co_return exchange->result();
}

} // namespace zoradoza

#include "http.moc"
