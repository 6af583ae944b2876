#include "app/platform/runner.h"
#include "tests/support/async.h"
#include "tests/support/tools.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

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

// The locale of a session in Italian with German numbers, for as long as it lives.
struct ForeignSession
{
    ForeignSession()
    {
        qputenv("LC_ALL", "it_IT.UTF-8");
        qputenv("LC_NUMERIC", "de_DE.UTF-8");
        qputenv("LANG", "it_IT.UTF-8");
    }
    ~ForeignSession()
    {
        qunsetenv("LC_ALL");
        qunsetenv("LC_NUMERIC");
        qunsetenv("LANG");
    }
};

// A session in another language must not reach the tools: whichever way a tool is started, it
// sees LC_ALL=C, and the rest of the caller's environment (PATH, HOME) still reaches it.
TEST(Runner, EveryToolRunsInTheCLocale)
{
    const ForeignSession session;
    test::ToolRoot root;
    QTemporaryDir written;
    const QString detachedEnv = written.filePath(QStringLiteral("detached"));
    const QString tool = QStringLiteral("/usr/bin/printenv-locale");
    // The detached start has no output to read: the tool leaves its environment in a file.
    root.addScript(tool, QStringLiteral("if [ \"$1\" = detached ]; then env > '%1.part'; mv '%1.part' '%1'; else env; fi\n")
                             .arg(detachedEnv));
    const Runner runner(root.path());
    const auto localeAndHome = [](const QString &environment) {
        QStringList locale;
        for (const QString &line : environment.split(u'\n')) {
            if (line.startsWith(u"LC_ALL=") || line.startsWith(u"HOME="))
                locale.append(line);
        }
        std::sort(locale.begin(), locale.end());
        return locale;
    };
    const QStringList expected{QStringLiteral("HOME=") + qEnvironmentVariable("HOME"), QStringLiteral("LC_ALL=C")};

    EXPECT_EQ(localeAndHome(test::await(runner.run(tool, {})).out), expected);

    QProcess streaming;
    runner.start(streaming, tool, {});
    ASSERT_TRUE(streaming.waitForFinished(10000));
    EXPECT_EQ(localeAndHome(QString::fromUtf8(streaming.readAllStandardOutput())), expected);

    runner.runDetached(tool, {QStringLiteral("detached")});
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(detachedEnv); }));
    QFile file(detachedEnv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(localeAndHome(QString::fromUtf8(file.readAll())), expected);
}

} // namespace
} // namespace zoradoza
