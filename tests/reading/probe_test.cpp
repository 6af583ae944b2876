#include "app/platform/error.h"
#include "app/platform/runner.h"
#include "app/reading/macos/livemem.h"
#include "app/reading/macos/probe.h"
#include "app/reading/macos/starttime.h"
#include "tests/support/async.h"
#include "tests/support/tools.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <csignal>

#include <gtest/gtest.h>

using namespace zoradoza;

namespace {

const QString ps = QStringLiteral("/bin/ps");
const QString sysctl = QStringLiteral("/usr/sbin/sysctl");
const QString df = QStringLiteral("/bin/df");
const QString lsof = QStringLiteral("/usr/sbin/lsof");
const QString top = QStringLiteral("/usr/bin/top");
const QString pmset = QStringLiteral("/usr/bin/pmset");

const QString topSample = QStringLiteral(
    "Processes: 3 total, 1 running, 2 sleeping, 40 threads\n"
    "2024/05/14 16:42:07\n"
    "\n"
    "PID    MEM\n"
    "10     2048K\n"
    "11     1.5G\n"
    "12     300M+\n");

// The machine of these tests: a terminal running a vite server that listens on 5173 over IPv4
// and IPv6, and a node server on 3000.
const QString psOutput = QStringLiteral(
    "    1     0   0.0  2-00:00:00 /sbin/launchd\n"
    "   10     1   1.5    01:00:00 /System/Applications/Utilities/Terminal.app/Contents/MacOS/Terminal\n"
    "   11    10  40.0    00:30 node /usr/local/bin/vite --port 5173\n"
    "   12    10   2.0       05:03 /usr/local/bin/node server.js\n"
    "   13    12   0.0       00:07 /usr/local/bin/node worker.js\n");

struct ProbeTest : ::testing::Test
{
    test::ToolRoot root;
    Runner runner{root.path()};

    void SetUp() override
    {
        root.add(ps, psOutput);
        root.add(sysctl, QStringLiteral("17179869184\n10\n{ 6.42 7.13 7.80 }\ntotal = 2048.00M  used = 1024.00M  free = 1024.00M  (encrypted)\n"));
        root.add(df, QStringLiteral("Filesystem 1024-blocks Used Available Capacity Mounted on\n"
                                    "/dev/disk3s5 488245288 402345120 71234560 85% /System/Volumes/Data\n"));
        root.add(lsof, QStringLiteral("p11\nf20\nn*:5173\nf21\nn[::1]:5173\np12\nf9\nn127.0.0.1:3000\n"));
        root.addScript(top, QStringLiteral("if [ \"$2\" = 1 ]; then cat <<'EOF'\n") + topSample
                           + QStringLiteral("EOF\nelse sleep 30; fi\n"));
    }

    ReadingPtr readOnce() { return test::await(makeMacProbe(runner)->read()); }
};

TEST_F(ProbeTest, RunsTheFourToolsWithExactArgumentsAndBuildsTheReading)
{
    const Reading reading = *readOnce();

    EXPECT_EQ(root.calls(ps), (QList<QStringList>{{QStringLiteral("-axo"), QStringLiteral("pid=,ppid=,%cpu=,etime=,args=")}}));
    // The memory pressure level is asked for alone, beside the figures of the reading, and in
    // no particular order with them.
    QList<QStringList> sysctlCalls = root.calls(sysctl);
    std::sort(sysctlCalls.begin(), sysctlCalls.end());
    EXPECT_EQ(sysctlCalls, (QList<QStringList>{{QStringLiteral("-n"), QStringLiteral("hw.memsize"), QStringLiteral("hw.ncpu"),
                                                 QStringLiteral("vm.loadavg"), QStringLiteral("vm.swapusage")},
                                                {QStringLiteral("kern.memorystatus_vm_pressure_level")}}));
    EXPECT_EQ(root.calls(df), (QList<QStringList>{{QStringLiteral("-k"), QStringLiteral("/System/Volumes/Data")}}));
    EXPECT_EQ(root.calls(lsof), (QList<QStringList>{{QStringLiteral("-nP"), QStringLiteral("-iTCP"), QStringLiteral("-sTCP:LISTEN"),
                                                      QStringLiteral("-Fpn")}}));
    ASSERT_GE(root.calls(top).size(), 1);
    EXPECT_EQ(root.calls(top).first(), (QStringList{QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-stats"), QStringLiteral("pid,mem")}));

    ASSERT_EQ(reading.procs.size(), 5);
    EXPECT_EQ(reading.procs[1].mem, 2097152);    // from top
    EXPECT_EQ(reading.procs[2].mem, 1610612736); // 1.5G
    EXPECT_EQ(reading.procs[0].mem, 0);          // not in the sample
    EXPECT_EQ(reading.stats.memTotal, 17179869184);
    EXPECT_EQ(reading.stats.cpus, 10);
    EXPECT_EQ(reading.stats.swapTotal, 2147483648);
    EXPECT_EQ(reading.stats.diskFree, 71234560LL * 1024);

    // Memory decides the order: the vite server (1.5 GiB) first, then Node.js with its two
    // processes and its port.
    ASSERT_GE(reading.groups.size(), 3);
    EXPECT_EQ(reading.groups[0].name, QStringLiteral("Server di sviluppo"));
    EXPECT_EQ(reading.groups[0].ports, (std::set<int>{5173}));
    EXPECT_EQ(reading.groups[0].launcher, QStringLiteral("Terminale"));
    EXPECT_EQ(reading.groups[1].name, QStringLiteral("Node.js"));
    EXPECT_EQ(reading.groups[1].pids, (QList<qint64>{12, 13}));
    EXPECT_EQ(reading.groups[1].ports, (std::set<int>{3000}));
}

// macOS's own word on heat and memory pressure, read from the recordings of real Macs; a Mac
// without the figures (Apple silicon's pmset, an older system) reads without them.
TEST_F(ProbeTest, ReadsTheSpeedLimitAndTheMemoryPressureLevelWhereTheMacGivesThem)
{
    root.add(pmset, test::fixture(QStringLiteral("macos/pmset/intel-limited.txt")));
    root.addScript(sysctl, QStringLiteral("if [ \"$1\" = kern.memorystatus_vm_pressure_level ]; then cat <<'EOF'\n")
                               + test::fixture(QStringLiteral("macos/memorystatus/critical.txt"))
                               + QStringLiteral("EOF\nelse cat <<'EOF'\n17179869184\n10\n{ 6.42 7.13 7.80 }\n"
                                                "total = 2048.00M  used = 1024.00M  free = 1024.00M  (encrypted)\nEOF\nfi\n"));
    const ReadingPtr reading = readOnce();
    EXPECT_EQ(root.calls(pmset), (QList<QStringList>{{QStringLiteral("-g"), QStringLiteral("therm")}}));
    EXPECT_EQ(reading->stats.heat.speedLimit, 0.35);
    EXPECT_EQ(reading->stats.pressure.memoryLevel, 4);
    EXPECT_EQ(reading->stats.memTotal, 17179869184);

    root.add(pmset, test::fixture(QStringLiteral("macos/pmset/apple-silicon.txt")));
    EXPECT_EQ(readOnce()->stats.heat.speedLimit, std::nullopt);
    QFile::remove(root.path() + pmset);
    root.add(sysctl, QStringLiteral("17179869184\n10\n{ 6.42 7.13 7.80 }\ntotal = 2048.00M  used = 1024.00M  free = 1024.00M  (encrypted)\n"));
    const ReadingPtr without = readOnce();
    EXPECT_EQ(without->stats.heat.speedLimit, std::nullopt);
    EXPECT_EQ(without->stats.pressure.memoryLevel, std::nullopt);
}

TEST_F(ProbeTest, AToolThatCannotStartFailsTheProbeNamingIt)
{
    QFile::remove(root.path() + ps);
    try {
        readOnce();
        FAIL() << "the probe should fail";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(ps)) << error.message().toStdString();
    }
    // The others ran to their end all the same.
    EXPECT_EQ(root.calls(lsof).size(), 1);
}

TEST_F(ProbeTest, ShortSysctlOutputFailsTheProbe)
{
    root.add(sysctl, QStringLiteral("17179869184\n10\n"));
    EXPECT_THROW(readOnce(), Error);
}

TEST_F(ProbeTest, NonZeroExitStatusIsNotAFailure)
{
    root.add(lsof, QString(), 1);
    const ReadingPtr reading = readOnce();
    for (const Group &group : reading->groups)
        EXPECT_TRUE(group.ports.empty());
}

TEST_F(ProbeTest, AFailedFirstMemorySampleFailsThisAndEveryLaterProbe)
{
    QFile::remove(root.path() + top);
    const auto probe = makeMacProbe(runner);
    EXPECT_THROW(test::await(probe->read()), Error);
    root.addScript(top, QStringLiteral("cat <<'EOF'\n") + topSample + QStringLiteral("EOF\n"));
    EXPECT_THROW(test::await(probe->read()), Error);
    EXPECT_EQ(root.calls(top).size(), 0);
}

TEST_F(ProbeTest, ProbesInFlightTogetherShareOneMemorySample)
{
    const auto probe = makeMacProbe(runner);
    auto first = probe->read();
    auto second = probe->read();
    test::await(std::move(first));
    test::await(std::move(second));
    const auto calls = root.calls(top);
    const auto oneShots = std::count_if(calls.cbegin(), calls.cend(), [](const QStringList &args) {
        return args.value(1) == u"1";
    });
    EXPECT_EQ(oneShots, 1);
}

// The app hands one sampler to its probe and to whoever else shows memory figures: a probe
// given one takes no sample of its own and reads that sampler's figures.
TEST_F(ProbeTest, AProbeGivenASharedSamplerReadsItsFigures)
{
    const auto liveMem = std::make_shared<LiveMem>(runner);
    test::await(liveMem->start());
    const ReadingPtr reading = test::await(makeMacProbe(runner, liveMem)->read());
    test::await(makeMacProbe(runner, liveMem)->read());
    const auto calls = root.calls(top);
    EXPECT_EQ(std::count_if(calls.cbegin(), calls.cend(), [](const QStringList &args) { return args.value(1) == u"1"; }), 1);
    ASSERT_FALSE(liveMem->latest().isEmpty());
    ASSERT_FALSE(reading->procs.isEmpty());
    for (const Proc &proc : reading->procs)
        EXPECT_EQ(proc.mem, liveMem->latest().value(proc.pid, 0)) << proc.pid;
}

TEST_F(ProbeTest, StreamingAppliesEachSampleWhenTheNextBeginsAndDropsTheLast)
{
    // One-shot: pid 10 at 2 MiB. Stream: a sample with pid 10 at 4 MiB, then one at 8 MiB that is
    // still being received when top ends, so it never applies.
    root.addScript(top, QStringLiteral(
        "if [ \"$2\" = 1 ]; then printf 'Processes: 1 total\\nPID MEM\\n10 2048K\\n'; exit 0; fi\n"
        "printf 'Processes: 1 total\\nPID MEM\\n10 4096K\\n'\n"
        "printf 'Processes: 1 total\\nPID MEM\\n10 8192K\\n'\n"
        "sleep 30\n"));
    LiveMem live(runner, std::chrono::seconds(60));
    test::await(live.start());
    EXPECT_EQ(live.latest().value(10), 2097152);
    ASSERT_TRUE(test::waitUntil([&] { return live.latest().value(10) == 4194304; }));
    const auto calls = root.calls(top);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1], (QStringList{QStringLiteral("-l"), QStringLiteral("12"), QStringLiteral("-s"), QStringLiteral("5"),
                                     QStringLiteral("-stats"), QStringLiteral("pid,mem")}));
}

TEST_F(ProbeTest, AStreamingRunThatEndsEarlyIsRestartedOnlyAfterAPause)
{
    root.addScript(top, QStringLiteral(
        "if [ \"$2\" = 1 ]; then printf 'Processes: 1 total\\nPID MEM\\n10 2048K\\n'; fi\n"));
    LiveMem live(runner, std::chrono::milliseconds(300));
    test::await(live.start());
    // A top that exits at once: restarted, but at the pace of the pause, not in a tight loop.
    ASSERT_TRUE(test::waitUntil([&] { return root.calls(top).size() >= 3; }, 5000));
    QElapsedTimer clock;
    clock.start();
    const auto before = root.calls(top).size();
    ASSERT_TRUE(test::waitUntil([&] { return root.calls(top).size() > before; }, 5000));
    EXPECT_GE(clock.elapsed(), 150);
}

TEST_F(ProbeTest, DestroyingTheSamplerStopsItsStreamingTop)
{
    const QString pidFile = root.path() + QStringLiteral("/top.pid");
    root.addScript(top, QStringLiteral("if [ \"$2\" = 1 ]; then printf 'PID MEM\\n10 2048K\\n'; exit 0; fi\n"
                                       "echo $$ > '") + pidFile + QStringLiteral("'\nexec sleep 30\n"));
    qint64 streaming = 0;
    {
        LiveMem live(runner, std::chrono::seconds(60));
        test::await(live.start());
        ASSERT_TRUE(test::waitUntil([&] {
            QFile file(pidFile);
            streaming = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
            return streaming > 0;
        }));
        ASSERT_EQ(::kill(pid_t(streaming), 0), 0);
    }
    // Gone and waited for, not left running behind the sampler.
    EXPECT_NE(::kill(pid_t(streaming), 0), 0);
}

// ps measures the elapsed time while it runs; lsof can take seconds longer on a busy Mac. The
// start times must come from when ps finished, or every process looks replaced by the time the
// user closes it.
TEST_F(ProbeTest, StartTimesCountFromWhenPsFinishedNotFromTheSlowestTool)
{
    const QString psDone = root.path() + QStringLiteral("/ps.done");
    root.addScript(ps, QStringLiteral("cat <<'EOF'\n") + psOutput + QStringLiteral("EOF\ndate +%s%3N > '") + psDone
                           + QStringLiteral("'\n"));
    root.add(lsof, QStringLiteral("p11\nn*:5173\n"), 0, 3);
    const ReadingPtr reading = readOnce();

    QFile file(psDone);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const qint64 psFinished = file.readAll().trimmed().toLongLong();
    // pid 11 has run for "00:30": at least 30 and less than 31 seconds when ps looked.
    const Proc &vite = reading->procs[2];
    ASSERT_EQ(vite.pid, 11);
    EXPECT_GE(vite.started, psFinished - 30000);
    EXPECT_LT(vite.started, psFinished - 30000 + 1000);
    // Whatever fraction of a second ps dropped, the kernel's start time is taken as the same.
    for (const qint64 dropped : {0, 500, 999})
        EXPECT_TRUE(sameStart(psFinished - 30000 - dropped, vite.started)) << dropped;
}

} // namespace
