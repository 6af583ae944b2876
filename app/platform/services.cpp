#include "app/platform/services.h"

#include <QSettings>

namespace zoradoza {

namespace {
QSettings settings()
{
    return QSettings(QStringLiteral("Zoradoza"), QStringLiteral("Zoradoza"));
}
} // namespace

QString applicationId()
{
    return QStringLiteral(ZORADOZA_APP_ID);
}

QVariant SettingsPreferences::value(const QString &key) const
{
    return settings().value(key);
}

void SettingsPreferences::setValue(const QString &key, const QVariant &value)
{
    settings().setValue(key, value);
}

void SettingsPreferences::remove(const QString &key)
{
    settings().remove(key);
}

} // namespace zoradoza
