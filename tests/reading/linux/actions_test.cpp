#include "app/reading/actions.h"
#include "app/reading/linux/procreader.h"
#include "tests/support/async.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace zoradoza;

namespace {

// A child shell that reports the signals it catches on its output.
struct Child
{
    QProcess process;

    explicit Child(const QString &script)
    {
        process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
        process.waitForStarted();
        // The shell must have installed its traps before it is signalled.
        test::waitUntil([this] { return process.readAllStandardOutput().contains("ready"); });
    }
    ~Child()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    qint64 pid() const { return process.processId(); }
    Proc proc(qint64 started) const
    {
        return {.pid = pid(), .ppid = QCoreApplication::applicationPid(), .args = QStringLiteral("sh"), .started = started};
    }
    Proc proc() const { return proc(ProcReader().started(pid())); }
    char state() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid()));
        if (!stat.open(QIODevice::ReadOnly))
            return '?';
        const QByteArray text = stat.readAll();
        const auto close = text.lastIndexOf(')');
        return close >= 0 && close + 2 < text.size() ? text[close + 2] : '?';
    }
};

const QString ignoresTerm = QStringLiteral("trap 'echo term' TERM; echo ready; while :; do sleep 0.05; done");

// Every case runs with a process descriptor and with the start-time check that stands in for
// one where the kernel has none (before 5.3) or a sandbox forbids it.
struct Actions : testing::TestWithParam<ProcessHandle::Pinning>
{
    ActionOptions options(std::chrono::milliseconds grace = std::chrono::milliseconds(300)) const
    {
        return {.ownPid = 0, .grace = grace, .pinning = GetParam()};
    }
};

INSTANTIATE_TEST_SUITE_P(Pinning, Actions,
                         testing::Values(ProcessHandle::Pinning::native, ProcessHandle::Pinning::startTime),
                         [](const auto &info) {
                             return info.param == ProcessHandle::Pinning::native ? "descriptor" : "startTime";
                         });

TEST_P(Actions, ASoftCloseAsksFirstAndKillsWhatIgnoresTheRequestAfterTheWait)
{
    Child child(ignoresTerm);
    const qint64 pid = child.pid();
    const Group group{.name = QStringLiteral("Shell"), .pids = {pid}};
    const ActionOutcome outcome = test::await(closeGroup(group, {child.proc()}, false, options()), 10000);
    ASSERT_TRUE(child.process.waitForFinished(2000));
    EXPECT_EQ(child.process.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(child.process.readAllStandardOutput().contains("term"));
    EXPECT_EQ(outcome.signalled, QList<qint64>{pid});
    EXPECT_TRUE(outcome.skipped.isEmpty());
}

TEST_P(Actions, AForcedCloseKillsAtOnceWithoutAsking)
{
    Child child(ignoresTerm);
    const Group group{.name = QStringLiteral("Shell"), .pids = {child.pid()}};
    // A grace far longer than the time allowed: a forced close never waits for it.
    test::await(closeGroup(group, {child.proc()}, true, options(std::chrono::seconds(60))), 1500);
    ASSERT_TRUE(child.process.waitForFinished(2000));
    EXPECT_EQ(child.process.exitStatus(), QProcess::CrashExit);
    EXPECT_FALSE(child.process.readAllStandardOutput().contains("term"));
}

TEST_P(Actions, AProcessThatIsNoLongerTheOneListedIsLeftAloneAndReported)
{
    Child child(ignoresTerm);
    const Group group{.name = QStringLiteral("Shell"), .pids = {child.pid()}};
    // Same pid, another start time (or none known): the pid may name a different process than
    // the reading's.
    for (const qint64 started : {child.proc().started - 5000, qint64(0)}) {
        const ActionOutcome closed = test::await(closeGroup(group, {child.proc(started)}, true, options()), 1500);
        EXPECT_FALSE(child.process.waitForFinished(300));
        EXPECT_EQ(child.process.state(), QProcess::Running);
        EXPECT_TRUE(closed.signalled.isEmpty());
        EXPECT_EQ(closed.skipped, QList<qint64>{child.pid()});
        const ActionOutcome paused = pauseGroup(group, {child.proc(started)}, true, options());
        EXPECT_EQ(paused.skipped, QList<qint64>{child.pid()});
        EXPECT_NE(child.state(), 'T');
    }
}

TEST_P(Actions, AProcessThatHasExitedIsReportedGone)
{
    Proc proc;
    {
        Child child(QStringLiteral("echo ready; exec sleep 30"));
        proc = child.proc();
    }
    const Group group{.name = QStringLiteral("Shell"), .pids = {proc.pid}};
    const ActionOutcome outcome = test::await(closeGroup(group, {proc}, false, options()), 1500);
    EXPECT_EQ(outcome.gone, QList<qint64>{proc.pid});
    EXPECT_TRUE(outcome.signalled.isEmpty());
    EXPECT_TRUE(outcome.skipped.isEmpty());
}

TEST_P(Actions, PauseStopsAndResumesTheWholeApp)
{
    Child child(QStringLiteral("echo ready; while :; do sleep 0.05; done"));
    const Group group{.name = QStringLiteral("Shell"), .pids = {child.pid()}};
    EXPECT_EQ(pauseGroup(group, {child.proc()}, true, options()).signalled, QList<qint64>{child.pid()});
    EXPECT_TRUE(test::waitUntil([&] { return child.state() == 'T'; }, 3000));
    pauseGroup(group, {child.proc()}, false, options());
    EXPECT_TRUE(test::waitUntil([&] { return child.state() != 'T'; }, 3000));
}

} // namespace
