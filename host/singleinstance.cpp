#include "host/singleinstance.h"

#include "app/platform/error.h"
#include "host/peeruser.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zoradoza {

namespace {

constexpr int connectTimeoutMs = 1000;
constexpr QByteArrayView showRequest = "show\n";

Error folderError(const QString &folder, const QString &reason)
{
    return Error(QStringLiteral("La cartella ") + folder + QStringLiteral(" non è privata: ") + reason);
}

// Makes `folder` this user's private folder: created closed to others, or, when it exists, a
// real folder (not a link) owned by this user, closed to others from now on. In the shared
// temporary folder another user may have made it first; then it is refused.
void makeOwnFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        throw folderError(folder, QString::fromLocal8Bit(std::strerror(errno)));
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        throw folderError(folder, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status {};
    const bool read = ::fstat(fd, &status) == 0;
    const bool own = read && status.st_uid == ::geteuid();
    const bool closed = own && ((status.st_mode & 077) == 0 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    if (!own)
        throw folderError(folder, QStringLiteral("appartiene all'utente ") + QString::number(status.st_uid));
    if (!closed)
        throw folderError(folder, QStringLiteral("non si chiude agli altri utenti"));
}

// Asks a running instance of this user to show its window; false when nobody answers on
// `name`, or when what answers runs as another user, which is told nothing.
bool askRunningInstance(const QString &name)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    if (peerUserId(socket.socketDescriptor()) != ::geteuid())
        return false;
    socket.write(showRequest.data(), showRequest.size());
    const bool sent = socket.waitForBytesWritten(connectTimeoutMs);
    socket.disconnectFromServer();
    return sent;
}

} // namespace

QString singleInstanceFolder(const QString &runtimeDir, const QString &tempDir, uint userId)
{
    if (QDir::isAbsolutePath(runtimeDir))
        return runtimeDir + QStringLiteral("/zoradoza");
    return tempDir + QStringLiteral("/zoradoza-") + QString::number(userId);
}

QString singleInstanceFolder(const Places &places)
{
    return singleInstanceFolder(places.runtimeDir, QDir::tempPath(), ::geteuid());
}

SingleInstance::SingleInstance(QString folder, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_name(m_folder + QStringLiteral("/zoradoza.socket"))
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim()
{
    makeOwnFolder(m_folder);
    // Two launches at the same moment take turns here, so exactly one of them listens.
    // A lock left by a crashed process is taken over by QLockFile.
    QLockFile lock(m_name + QStringLiteral(".lock"));
    lock.tryLock(5000);
    if (askRunningInstance(m_name))
        return false;
    // Nobody of this user answered: whatever is left at the name belongs to a process that is gone.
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
