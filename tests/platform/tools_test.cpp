#include "app/platform/runner.h"
#include "tests/support/async.h"
#include "tests/support/tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zoradoza {
namespace {

// Code that runs the same tool several times at once gets one whole record per call, however
// the calls overlap.
TEST(ToolRoot, RecordsCallsThatRunTogetherWhole)
{
    test::ToolRoot root;
    const QString tool = QStringLiteral("/usr/bin/echoer");
    root.addScript(tool, QStringLiteral("echo done\n"));
    const Runner runner(root.path());

    QList<QStringList> expected;
    std::vector<QCoro::Task<ToolResult>> running;
    for (int call = 0; call < 12; ++call) {
        QStringList args;
        for (int arg = 0; arg < 40; ++arg)
            args.append(QStringLiteral("call%1-arg%2").arg(call).arg(arg));
        expected.append(args);
        running.push_back(runner.run(tool, args));
    }
    for (QCoro::Task<ToolResult> &task : running)
        EXPECT_EQ(test::await(std::move(task)).out, QStringLiteral("done\n"));

    QList<QStringList> calls = root.calls(tool);
    std::sort(calls.begin(), calls.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(calls, expected);
}

} // namespace
} // namespace zoradoza
