#include "app/platform/notify.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QVariantMap>

namespace zoradoza {

void notify(const Runner &, const QString &title, const QString &detail)
{
    // Notification servers may read the body as markup; names are shown as plain text.
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    message << QStringLiteral("Zoradoza") << 0u << QString() << title << detail.toHtmlEscaped() << QStringList()
            << QVariantMap() << -1;
    QDBusConnection::sessionBus().asyncCall(message);
}

} // namespace zoradoza
