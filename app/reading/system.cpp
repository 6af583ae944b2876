#include "app/reading/system.h"

#include "app/platform/runner.h"
#include "app/platform/services.h"
#include "app/reading/processhandle.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QUrl>

#include <csignal>
#include <vector>

namespace zoradoza {

Platform hostPlatform()
{
#ifdef Q_OS_MACOS
    return Platform::Mac;
#else
    return Platform::Linux;
#endif
}

std::unique_ptr<Probe> makeProbe(Platform platform)
{
    if (platform == Platform::Mac)
        return makeMacProbe();
#ifdef Q_OS_LINUX
    return makeLinuxProbe(QStringLiteral("/proc"), QDir::homePath());
#else
    return makeMacProbe();
#endif
}

namespace {

qint64 ownPid()
{
    return QCoreApplication::applicationPid();
}

// Handles on the processes of the kill list that are still the ones the reading listed, in
// kill-list order. Anything that has exited or been replaced since is left alone.
std::vector<ProcessHandle> openKillList(const Group &group, const QList<Proc> &procs)
{
    QHash<qint64, const Proc *> byPid;
    for (const Proc &proc : procs)
        byPid.insert(proc.pid, &proc);
    std::vector<ProcessHandle> handles;
    for (const qint64 pid : killList(group, procs, ownPid())) {
        const Proc *proc = byPid.value(pid);
        if (!proc)
            continue;
        if (auto handle = ProcessHandle::open(*proc))
            handles.push_back(std::move(*handle));
    }
    return handles;
}

} // namespace

QCoro::Task<> closeGroup(Group group, QList<Proc> procs, bool force)
{
    // The handles are taken before the first signal, so the final kill reaches exactly the
    // processes that were asked to exit, never a newcomer with a reused pid.
    const std::vector<ProcessHandle> handles = openKillList(group, procs);
    if (!force) {
        for (const ProcessHandle &handle : handles)
            handle.signal(SIGTERM);
        co_await QCoro::sleepFor(std::chrono::seconds(3));
    }
    for (const ProcessHandle &handle : handles)
        handle.signal(SIGKILL);
}

void pauseGroup(const Group &group, const QList<Proc> &procs, bool pause)
{
    for (const ProcessHandle &handle : openKillList(group, procs))
        handle.signal(pause ? SIGSTOP : SIGCONT);
}

QString notificationScript(const QString &title, const QString &detail)
{
    // A JSON string literal is also a valid AppleScript string: quotes and backslashes inside a
    // name cannot end it early.
    const auto literal = [](const QString &text) {
        const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(array.mid(1, array.size() - 2));
    };
    return QStringLiteral("display notification ") + literal(detail)
        + QStringLiteral(" with title \"Zoradoza\" subtitle ") + literal(title);
}

void notify(const QString &title, const QString &detail)
{
    if (hostPlatform() == Platform::Mac) {
        runDetached(QStringLiteral("/usr/bin/osascript"), {QStringLiteral("-e"), notificationScript(title, detail)});
        return;
    }
    // Notification servers may read the body as markup; names are shown as plain text.
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    message << QStringLiteral("Zoradoza") << 0u << QString() << title << detail.toHtmlEscaped() << QStringList()
            << QVariantMap() << -1;
    QDBusConnection::sessionBus().asyncCall(message);
}

namespace {
QHash<QString, MethodChannel::Handler> &channelHandlers()
{
    static QHash<QString, MethodChannel::Handler> handlers;
    return handlers;
}
} // namespace

MethodChannel::MethodChannel(QString name)
    : m_name(std::move(name))
{
}

bool MethodChannel::invoke(const QString &method, const QVariant &arguments) const
{
    const auto it = channelHandlers().constFind(m_name);
    if (it == channelHandlers().constEnd() || !*it)
        return false;
    (*it)(method, arguments);
    return true;
}

void MethodChannel::setHandler(const QString &name, Handler handler)
{
    if (handler)
        channelHandlers().insert(name, std::move(handler));
    else
        channelHandlers().remove(name);
}

void updateMenuBar(Severity severity, const QString &title, const QStringList &lines)
{
    QVariantList lineValues;
    for (const QString &line : lines)
        lineValues.append(line);
    QVariantMap arguments;
    arguments.insert(QStringLiteral("severity"), static_cast<int>(severity));
    arguments.insert(QStringLiteral("title"), title);
    arguments.insert(QStringLiteral("lines"), lineValues);
    // Without a host handler (the app run headless) there is no status item: ignored.
    MethodChannel(menuBarChannel.toString()).invoke(QStringLiteral("update"), arguments);
}

void reveal(const QString &path, std::shared_ptr<UrlOpener> opener)
{
    if (hostPlatform() == Platform::Mac) {
        runDetached(QStringLiteral("/usr/bin/open"), {QStringLiteral("-R"), path});
        return;
    }
    const QString folder = QFileInfo(path).isDir() ? path : QFileInfo(path).path();
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    message << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message),
                                                QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, folder, opener] {
        watcher->deleteLater();
        // No file manager answers on the bus: open the folder that holds the item instead.
        if (watcher->isError() && opener)
            opener->open(QUrl::fromLocalFile(folder).toString());
    });
}

} // namespace zoradoza
