#include "app/history/history.h"
#include "tests/support/environment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

// The freedesktop data folder: $XDG_DATA_HOME when it is an absolute path, else
// HOME + "/.local/share"; a relative XDG_DATA_HOME is invalid and ignored.
TEST(HistoryLocation, LivesInTheFreedesktopDataFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    test::Environment environment;
    environment.set("HOME", root.filePath(QStringLiteral("home")));
    struct Row
    {
        std::optional<QString> dataHome;
        QString expected;
    };
    const Row rows[] = {
        {.dataHome = std::nullopt, .expected = root.filePath(QStringLiteral("home/.local/share/Zoradoza/history.json"))},
        {.dataHome = QStringLiteral("relative/data"),
         .expected = root.filePath(QStringLiteral("home/.local/share/Zoradoza/history.json"))},
        {.dataHome = root.filePath(QStringLiteral("data")), .expected = root.filePath(QStringLiteral("data/Zoradoza/history.json"))},
    };
    for (const Row &row : rows) {
        if (row.dataHome)
            environment.set("XDG_DATA_HOME", *row.dataHome);
        else
            environment.unset("XDG_DATA_HOME");
        EXPECT_EQ(historyFile(), row.expected) << row.dataHome.value_or(u"(unset)"_qs).toStdString();
    }
}

} // namespace
} // namespace zoradoza
