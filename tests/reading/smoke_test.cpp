#include "app/platform/runner.h"
#include "tests/support/async.h"
#include "tests/support/tools.h"

#include <gtest/gtest.h>

using namespace zoradoza;

TEST(Runner, RunsSubstituteToolWithExactArguments)
{
    test::ToolRoot root;
    root.add(QStringLiteral("/bin/echo"), QStringLiteral("hello\n"), 3);
    const Runner runner(root.path());
    const auto result = test::await(runner.run(QStringLiteral("/bin/echo"), {QStringLiteral("-n"), QStringLiteral("a b")}));
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.out, QStringLiteral("hello\n"));
    ASSERT_EQ(root.calls(QStringLiteral("/bin/echo")).size(), 1);
    EXPECT_EQ(root.calls(QStringLiteral("/bin/echo")).first(), (QStringList{QStringLiteral("-n"), QStringLiteral("a b")}));
}
