#include "tests/startup/printers.h"
#include "tests/support/units.h"

#include <gtest/gtest.h>

#include <optional>

using namespace zoradoza;

namespace {

using test::MiB;
using test::GiB;

Proc proc(qint64 pid, qint64 ppid, double cpu, qint64 mem, const char16_t *args)
{
    return Proc{.pid = pid, .ppid = ppid, .cpu = cpu, .args = QString::fromUtf16(args), .mem = mem};
}

StartupItem item(const char16_t *label, const char16_t *program = u"")
{
    return StartupItem{.label = QString::fromUtf16(label), .program = QString::fromUtf16(program)};
}

// A machine where launchd knows some jobs and the process table holds their trees. As on a real
// Mac the table starts with the kernel, pid 0, parent of launchd and so of every process.
const QList<Proc> procs{
    proc(0, 0, 157.0, 2 * GiB, u"kernel_task"),
    proc(1, 0, 0.0, 10 * MiB, u"/sbin/launchd"),
    proc(100, 1, 5.0, 1 * GiB, u"/Applications/Docker.app/Contents/MacOS/Docker"),
    proc(101, 100, 20.0, 512 * MiB, u"/Applications/Docker.app/Contents/MacOS/com.docker.backend"),
    proc(102, 101, 1.5, 512 * MiB, u"/Applications/Docker.app/Contents/MacOS/vpnkit"),
    proc(200, 1, 0.5, 300 * MiB, u"/usr/local/bin/redis-server *:6379"),
    proc(300, 1, 2.0, 40 * MiB, u"/opt/tool/bin/server --port 80"),
    proc(301, 300, 1.0, 60 * MiB, u"/opt/tool/bin/server --worker"),
    proc(302, 300, 0.0, 0, u"/bin/sh -c sleep 1"),
};

TEST(AttachUsage, SumsTreesFallsBackToTheProgramAndSorts)
{
    QList<StartupItem> items{
        item(u"com.idle.agent", u"/Applications/Idle.app/Contents/MacOS/Idle"),
        item(u"homebrew.mxcl.redis", u"/usr/local/bin/redis-server"),
        item(u"com.gone.job"),
        item(u"com.example.tool", u"/opt/tool/bin/server"),
        item(u"com.docker.helper", u"/something/else"),
        item(u"com.empty.program"),
    };
    const LabelPids pids{{QStringLiteral("com.docker.helper"), 100}, {QStringLiteral("homebrew.mxcl.redis"), 200},
                         {QStringLiteral("com.gone.job"), 999}};
    attachUsage(items, pids, procs);

    const QList<std::tuple<QString, qint64, std::optional<qint64>, std::optional<double>>> expected{
        {QStringLiteral("com.docker.helper"), 100, 2 * GiB, 26.5},
        {QStringLiteral("homebrew.mxcl.redis"), 200, 300 * MiB, 0.5},
        {QStringLiteral("com.example.tool"), 300, 100 * MiB, 3.0},
        // launchd says it runs, but the process is gone: running, usage not known.
        {QStringLiteral("com.gone.job"), 999, std::nullopt, std::nullopt},
    };
    ASSERT_EQ(items.size(), 6);
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const auto &[label, pid, mem, cpu] = expected[i];
        EXPECT_EQ(items[i].label, label) << i;
        EXPECT_EQ(items[i].pid, pid) << i;
        EXPECT_EQ(items[i].mem, mem) << i;
        EXPECT_EQ(items[i].cpu, cpu) << i;
    }
    // Not running: pid 0 is the kernel's, whose tree is the whole machine; a stopped job uses
    // nothing.
    for (qsizetype i = expected.size(); i < items.size(); ++i) {
        EXPECT_EQ(items[i].pid, 0);
        EXPECT_EQ(items[i].mem, 0);
        EXPECT_EQ(items[i].cpu, 0.0);
    }
}

TEST(AttachUsage, ReplacesEarlierFiguresAndSurvivesACycle)
{
    // A process that lists itself as its own parent's parent, as a racing read can give.
    const QList<Proc> cyclic{proc(10, 11, 1.0, 5 * MiB, u"/a"), proc(11, 10, 2.0, 7 * MiB, u"/b")};
    QList<StartupItem> items{item(u"com.cycle")};
    items[0].mem = 123;
    items[0].cpu = 9;
    attachUsage(items, {{QStringLiteral("com.cycle"), 10}}, cyclic);
    EXPECT_EQ(items[0].mem, 12 * MiB);
    EXPECT_DOUBLE_EQ(items[0].cpu.value_or(-1), 3.0);

    QList<StartupItem> stale{item(u"com.stale")};
    stale[0].pid = 5;
    stale[0].mem = 99;
    attachUsage(stale, {}, cyclic);
    EXPECT_EQ(stale[0].pid, 0);
    EXPECT_EQ(stale[0].mem, 0);
}

TEST(DisplayTexts, KindAndUsage)
{
    const std::pair<StartupItem, const char16_t *> kinds[] = {
        {{.kind = StartupKind::daemon, .allUsers = true}, u"servizio di sistema"},
        {{.kind = StartupKind::agent, .allUsers = true}, u"agente (tutti gli utenti)"},
        {{.kind = StartupKind::agent}, u"agente (solo tu)"},
    };
    for (const auto &[row, text] : kinds)
        EXPECT_EQ(kindText(row), QString::fromUtf16(text));

    const std::tuple<std::optional<qint64>, std::optional<double>, const char16_t *> usages[] = {
        {2 * GiB, 12.6, u"2,0 GB  13%"},
        {GiB, 0.4, u"1,0 GB  0%"},
        {GiB - 1, 3.0, u"1023 MB  3%"},
        {350 * MiB + MiB - 1, 0.0, u"350 MB  0%"},
        {0, 0.0, u"0 MB  0%"},
        {1503238553, 120.5, u"1,4 GB  121%"},
        // running, but not in the process table: nothing was measured
        {std::nullopt, std::nullopt, u"—"},
        // a unit whose memory systemd accounts but whose process was not read
        {40 * MiB, std::nullopt, u"40 MB  —"},
    };
    for (const auto &[mem, cpu, text] : usages)
        EXPECT_EQ(usageText({.mem = mem, .cpu = cpu}), QString::fromUtf16(text));
}

} // namespace
