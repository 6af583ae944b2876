#include "app/platform/reveal.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QUrl>

namespace zoradoza {

void reveal(const Runner &runner, const QString &path)
{
    const QFileInfo item(path);
    // As an address, so that no folder name can be read as an option of the opener.
    const QString folder = QUrl::fromLocalFile(item.isDir() ? item.absoluteFilePath() : item.absolutePath()).toString();
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    message << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message),
                                                QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, folder, runner] {
        watcher->deleteLater();
        // No file manager answers on the bus: open the folder that holds the item instead.
        if (watcher->isError())
            runner.runDetached(QStringLiteral("/usr/bin/xdg-open"), {folder});
    });
}

} // namespace zoradoza
