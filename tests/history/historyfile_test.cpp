#include "app/history/history.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace zoradoza
