#include "app/history/history.h"
#include "tests/support/environment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

TEST(HistoryLocation, LivesInTheApplicationSupportFolderOfHome)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    test::Environment environment;
    environment.set("HOME", root.filePath(QStringLiteral("home")));
    EXPECT_EQ(historyFile(), root.filePath(QStringLiteral("home/Library/Application Support/Zoradoza/history.json")));
}

} // namespace
} // namespace zoradoza
