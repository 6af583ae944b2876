#include "host/singleinstance.h"

#include "app/platform/error.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <unistd.h>

namespace zoradoza {

namespace {

constexpr int connectTimeoutMs = 1000;
constexpr QByteArrayView showRequest = "show\n";

// Asks a running instance to show its window; false when nobody answers on `name`.
bool askRunningInstance(const QString &name)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    socket.write(showRequest.data(), showRequest.size());
    const bool sent = socket.waitForBytesWritten(connectTimeoutMs);
    socket.disconnectFromServer();
    return sent;
}

} // namespace

QString singleInstanceName(const QString &runtimeDir, const QString &tempDir, uint userId)
{
    if (QDir::isAbsolutePath(runtimeDir))
        return runtimeDir + QStringLiteral("/zoradoza.socket");
    return tempDir + QStringLiteral("/zoradoza-") + QString::number(userId) + QStringLiteral(".socket");
}

QString singleInstanceName()
{
    return singleInstanceName(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath(), ::getuid());
}

SingleInstance::SingleInstance(QString name, QObject *parent)
    : QObject(parent)
    , m_name(std::move(name))
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim()
{
    // Two launches at the same moment take turns here, so exactly one of them listens.
    // A lock left by a crashed process is taken over by QLockFile.
    QLockFile lock(m_name + QStringLiteral(".lock"));
    lock.tryLock(5000);
    if (askRunningInstance(m_name))
        return false;
    // Nobody answered: whatever is left at the name belongs to a process that is gone.
    QLocalServer::removeServer(m_name);
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_name)) {
        const QString reason = server->errorString();
        delete server;
        throw Error(QStringLiteral("Il socket ") + m_name + QStringLiteral(" non si apre: ") + reason);
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        const auto readRequests = [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine() == showRequest.toByteArray())
                    Q_EMIT activationRequested();
            }
        };
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, readRequests);
        readRequests();
    }
}

} // namespace zoradoza
