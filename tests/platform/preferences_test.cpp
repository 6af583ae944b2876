#include "app/platform/services.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zoradoza {
namespace {

// The preferences name the folders the user watches: another user of the machine reads none of
// it, whether the folder is new or an earlier run left it and its file open.
TEST(SettingsPreferences, AreTheUsersAlone)
{
    for (const bool earlier : {false, true}) {
        const QTemporaryDir config;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
        const QString folder = config.filePath(QStringLiteral("Zoradoza"));
        const mode_t mask = ::umask(022);
        if (earlier) {
            ASSERT_TRUE(QDir().mkpath(folder));
            QFile old(folder + QStringLiteral("/Zoradoza.conf"));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        }
        SettingsPreferences preferences;
        preferences.setValue(QStringLiteral("watched"), QStringList{QStringLiteral("/home/ada/segreto")});
        ::umask(mask);
        EXPECT_EQ(preferences.value(QStringLiteral("watched")).toStringList(), QStringList{QStringLiteral("/home/ada/segreto")});
        EXPECT_EQ(test::permissionBits(folder), 0700u) << "earlier run: " << earlier;
        EXPECT_EQ(test::permissionBits(folder + QStringLiteral("/Zoradoza.conf")), 0600u) << "earlier run: " << earlier;
        preferences.remove(QStringLiteral("watched"));
        EXPECT_EQ(test::permissionBits(folder + QStringLiteral("/Zoradoza.conf")), 0600u);
    }
}

} // namespace
} // namespace zoradoza
