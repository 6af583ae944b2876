#include "app/platform/applescript.h"
#include "app/platform/notify.h"

#include <gtest/gtest.h>

using namespace zoradoza;

namespace {

TEST(AppleScript, TextsAreArgumentsOfARunHandlerNeverScriptText)
{
    EXPECT_EQ(appleScriptArguments({QStringLiteral("return item 1 of argv")}, {QStringLiteral("-x")}),
              (QStringList{QStringLiteral("-e"), QStringLiteral("on run argv"), QStringLiteral("-e"), QStringLiteral("return item 1 of argv"),
                           QStringLiteral("-e"), QStringLiteral("end run"), QStringLiteral("--"), QStringLiteral("-x")}));
}

TEST(Notify, TitleAndDetailReachTheScriptAsTheyAre)
{
    // Quotes, backslashes, control characters and curly quotes: nothing for AppleScript to parse.
    const QString title = QStringLiteral("a\"b \u201cc\u201d");
    const QString detail = QStringLiteral("c\\d\"\ne\x01\x1b[2J");
    EXPECT_EQ(notificationArguments(title, detail),
              (QStringList{QStringLiteral("-e"), QStringLiteral("on run argv"), QStringLiteral("-e"),
                           QStringLiteral("display notification (item 2 of argv) with title \"Zoradoza\" subtitle (item 1 of argv)"),
                           QStringLiteral("-e"), QStringLiteral("end run"), QStringLiteral("--"), title, detail}));
}

} // namespace
