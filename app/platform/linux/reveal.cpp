#include "app/platform/reveal.h"

#include "app/platform/toolpaths.h"

#include <QCoroSignal>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QUrl>

#include <memory>

namespace zoradoza {

QCoro::Task<bool> reveal(Runner runner, QString path)
{
    const QFileInfo item(path);
    // As an address, so that no folder name can be read as an option of the opener.
    const QString folder = QUrl::fromLocalFile(item.isDir() ? item.absoluteFilePath() : item.absolutePath()).toString();
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    message << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    const auto watcher = std::make_unique<QDBusPendingCallWatcher>(QDBusConnection::sessionBus().asyncCall(message));
    if (!watcher->isFinished())
        co_await qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
    if (!watcher->isError())
        co_return true;
    // No file manager answers on the bus: open the folder that holds the item instead. Named
    // before the co_await: GCC 12 mishandles temporaries inside a co_await expression.
    const QStringList args{folder};
    co_return co_await runner.succeeds(tool::xdgOpen, args);
}

} // namespace zoradoza
