#include "app/platform/services.h"

#include "app/platform/error.h"
#include "app/platform/privatefolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace zoradoza {

namespace {
QSettings settings()
{
    return QSettings(QStringLiteral("Zoradoza"), QStringLiteral("Zoradoza"));
}

// Changes the stored preferences, which name the user's watched folders, in a folder and a file
// only the user may read. Where that folder cannot be made private nothing is written, as
// QSettings itself drops a value it cannot store.
template<typename Change>
void changeStored(Change apply)
{
    QSettings store = settings();
    try {
        makePrivateFolder(QFileInfo(store.fileName()).absolutePath());
    } catch (const Error &) {
        return;
    }
    apply(store);
    store.sync();
    QFile::setPermissions(store.fileName(), QFile::ReadOwner | QFile::WriteOwner);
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
    changeStored([&](QSettings &store) { store.setValue(key, value); });
}

void SettingsPreferences::remove(const QString &key)
{
    changeStored([&](QSettings &store) { store.remove(key); });
}

} // namespace zoradoza
