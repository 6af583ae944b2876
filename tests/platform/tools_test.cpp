#include "app/platform/runner.h"
#include "tests/support/async.h"
#include "tests/support/tools.h"

#include <QFile>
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

    QObject owner;
    QString streamed;
    bool ended = false;
    ToolStream *streaming = runner.stream(tool, {}, &owner);
    QObject::connect(streaming, &ToolStream::line, [&streamed](const QString &line) { streamed += line + u'\n'; });
    QObject::connect(streaming, &ToolStream::ended, [&ended] { ended = true; });
    ASSERT_TRUE(test::waitUntil([&] { return ended; }));
    EXPECT_EQ(localeAndHome(streamed), expected);

    runner.runDetached(tool, {QStringLiteral("detached")});
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(detachedEnv); }));
    QFile file(detachedEnv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(localeAndHome(QString::fromUtf8(file.readAll())), expected);
}

// A stream whose tool cannot start ends like one whose tool exited, told once its caller listens,
// so whoever restarts it is not left waiting.
TEST(Runner, AStreamWhoseToolCannotStartEnds)
{
    test::ToolRoot root;
    const Runner runner(root.path());
    QObject owner;
    int lines = 0;
    int ends = 0;
    ToolStream *stream = runner.stream(QStringLiteral("/usr/bin/missing"), {}, &owner);
    QObject::connect(stream, &ToolStream::line, [&lines] { ++lines; });
    QObject::connect(stream, &ToolStream::ended, [&ends] { ++ends; });
    ASSERT_TRUE(test::waitUntil([&] { return ends > 0; }));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(lines, 0);
}

} // namespace
} // namespace zoradoza
