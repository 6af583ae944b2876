#include "app/platform/notify.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zoradoza {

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

} // namespace zoradoza
