#include "app/reading/linux/procreader.h"
#include "app/reading/system.h"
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

TEST(CloseGroup, ASoftCloseAsksFirstAndKillsWhatIgnoresTheRequestAfterTheWait)
{
    Child child(ignoresTerm);
    const Group group{.name = QStringLiteral("Shell"), .pids = {child.pid()}};
    test::await(closeGroup(group, {child.proc()}, false), 10000);
    ASSERT_TRUE(child.process.waitForFinished(2000));
    EXPECT_EQ(child.process.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(child.process.readAllStandardOutput().contains("term"));
}

TEST(CloseGroup, AForcedCloseKillsAtOnceWithoutAsking)
{
    Child child(ignoresTerm);
    const Group group{.name = QStringLiteral("Shell"), .pids = {child.pid()}};
    // Well inside the three-second wait of a soft close.
    test::await(closeGroup(group, {child.proc()}, true), 1500);
    ASSERT_TRUE(child.process.waitForFinished(2000));
    EXPECT_EQ(child.process.exitStatus(), QProcess::CrashExit);
    EXPECT_FALSE(child.process.readAllStandardOutput().contains("term"));
}

TEST(CloseGroup, AProcessThatIsNoLongerTheOneListedIsLeftAlone)
{
    Child child(ignoresTerm);
    const Group group{.name = QStringLiteral("Shell"), .pids = {child.pid()}};
    // Same pid, another start time: the pid now names a different process than the reading's.
    const Proc stale = child.proc(child.proc().started - 5000);
    test::await(closeGroup(group, {stale}, true), 1500);
    EXPECT_FALSE(child.process.waitForFinished(300));
    EXPECT_EQ(child.process.state(), QProcess::Running);
}

TEST(CloseGroup, AProcessWithUnknownStartTimeIsLeftAlone)
{
    Child child(ignoresTerm);
    const Group group{.name = QStringLiteral("Shell"), .pids = {child.pid()}};
    test::await(closeGroup(group, {child.proc(0)}, true), 1500);
    EXPECT_FALSE(child.process.waitForFinished(300));
}

TEST(PauseGroup, StopsAndResumesTheWholeApp)
{
    Child child(QStringLiteral("echo ready; while :; do sleep 0.05; done"));
    const Group group{.name = QStringLiteral("Shell"), .pids = {child.pid()}};
    pauseGroup(group, {child.proc()}, true);
    EXPECT_TRUE(test::waitUntil([&] { return child.state() == 'T'; }, 3000));
    pauseGroup(group, {child.proc()}, false);
    EXPECT_TRUE(test::waitUntil([&] { return child.state() != 'T'; }, 3000));
}

TEST(Notify, TitleAndDetailAreStringLiteralsWhateverTheyHold)
{
    EXPECT_EQ(notificationScript(QStringLiteral("Il disco è quasi pieno"), QStringLiteral("Restano 1,0 GB.")),
              QStringLiteral("display notification \"Restano 1,0 GB.\" with title \"Zoradoza\" subtitle \"Il disco è quasi pieno\""));
    EXPECT_EQ(notificationScript(QStringLiteral("a\"b"), QStringLiteral("c\\d\"\ne")),
              QStringLiteral("display notification \"c\\\\d\\\"\\ne\" with title \"Zoradoza\" subtitle \"a\\\"b\""));
}

TEST(MenuBarChannel, UpdateSendsSeverityTitleAndLinesToTheHost)
{
    QString method;
    QVariant arguments;
    MethodChannel::setHandler(menuBarChannel.toString(), [&](const QString &m, const QVariant &a) {
        method = m;
        arguments = a;
        return QVariant();
    });
    updateMenuBar(Severity::warn, QStringLiteral("Il processore è sovraccarico"), {QStringLiteral("Xcode · 4,0 GB")});
    MethodChannel::setHandler(menuBarChannel.toString(), nullptr);

    EXPECT_EQ(method, QStringLiteral("update"));
    const QVariantMap map = arguments.toMap();
    EXPECT_EQ(map.value(QStringLiteral("severity")), QVariant(1));
    EXPECT_EQ(map.value(QStringLiteral("title")).toString(), QStringLiteral("Il processore è sovraccarico"));
    EXPECT_EQ(map.value(QStringLiteral("lines")).toList(), (QVariantList{QStringLiteral("Xcode · 4,0 GB")}));
    // Without a host the call goes nowhere and nothing fails.
    updateMenuBar(Severity::bad, QString(), {});
}

} // namespace
