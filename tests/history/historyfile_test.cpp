#include "app/history/history.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zoradoza {
namespace {

// The history follows the platform's rules of the places handed in: a Mac's Application Support
// folder, or the freedesktop data folder, which the places already took from XDG_DATA_HOME.
TEST(HistoryLocation, FollowsThePlacesRules)
{
    EXPECT_EQ(historyFile(Places::under(QStringLiteral("/Users/ada"), Platform::Mac)),
              QStringLiteral("/Users/ada/Library/Application Support/Zoradoza/history.json"));
    EXPECT_EQ(historyFile(Places::under(QStringLiteral("/home/ada"), Platform::Linux)),
              QStringLiteral("/home/ada/.local/share/Zoradoza/history.json"));
    Places moved = Places::under(QStringLiteral("/home/ada"), Platform::Linux);
    moved.dataHome = QStringLiteral("/data/ada");
    EXPECT_EQ(historyFile(moved), QStringLiteral("/data/ada/Zoradoza/history.json"));
}

// The history names the apps the user runs and the folders they watch: another user of the
// machine reads none of it, whether the folders are new or an earlier run left them open.
TEST(HistoryPrivacy, TheFileIsTheUsersAlone)
{
    for (const bool earlier : {false, true}) {
        const QTemporaryDir home;
        const QString data = home.filePath(QStringLiteral("data"));
        const QString file = data + QStringLiteral("/Zoradoza/history.json");
        const mode_t mask = ::umask(022);
        if (earlier) {
            ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/Zoradoza")));
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        }
        saveHistory(History(), file);
        ::umask(mask);
        EXPECT_EQ(test::permissionBits(file), 0600u) << "earlier run: " << earlier;
        EXPECT_EQ(test::permissionBits(data + QStringLiteral("/Zoradoza")), 0700u) << "earlier run: " << earlier;
        if (!earlier) {
            EXPECT_EQ(test::permissionBits(data), 0700u) << "a data folder made for it is private too";
        }
    }
}

} // namespace
} // namespace zoradoza
