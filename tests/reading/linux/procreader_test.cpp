#include "app/platform/error.h"
#include "app/reading/linux/procreader.h"
#include "tests/reading/linux/proctree.h"

#include <QStorageInfo>

#include <functional>

#include <gtest/gtest.h>

using namespace zoradoza;

namespace {

// btime of the fixture's /proc/stat, in milliseconds.
constexpr qint64 boot = 1700000000000;

struct ProcReaderTest : testing::Test
{
    test::ProcTree tree;
    ProcReader reader{tree.root(), tree.home()};

    ProcReaderTest()
    {
        reader.setClockTicks(100);
        reader.setPageSize(4096);
    }
};

TEST_F(ProcReaderTest, FirstReadingListsProcessesAsPsShowsThem)
{
    const Reading reading = assembleReading(reader.read());
    // pid 1500 has no stat any more: it ended while the reading ran.
    const QList<Proc> expected = {
        {.pid = 1, .ppid = 0, .elapsed = 4999, .args = QStringLiteral("/sbin/init splash"), .mem = 4096 * 1024,
         .started = boot + 100},
        {.pid = 2, .ppid = 0, .elapsed = 4999, .args = QStringLiteral("[kthreadd]"), .started = boot + 10},
        {.pid = 57, .ppid = 2, .elapsed = 4998, .args = QStringLiteral("[kworker/0:1-events]"), .started = boot + 1500},
        {.pid = 60, .ppid = 2, .elapsed = 4998, .args = QStringLiteral("[ksoftirqd/0]"), .started = boot + 1600},
        // RssAnon + VmSwap; the shared file pages stay out.
        {.pid = 1200, .ppid = 1, .elapsed = 3000, .args = QStringLiteral("node /usr/local/bin/vite --port 5173"),
         .mem = (51200 + 1024) * 1024, .started = boot + 2000000},
        // comm "we(i)rd) name"; no status file, so no memory figure.
        {.pid = 1300, .ppid = 1, .elapsed = 500,
         .args = QStringLiteral("/opt/weird/bin/server --title two  words --listen [::1]:3000"), .mem = 0,
         .started = boot + 4500000},
        {.pid = 1400, .ppid = 1300, .elapsed = 400, .args = QStringLiteral("[worker] <defunct>"), .started = boot + 4600000},
        // No RssAnon in status: resident minus shared pages of statm.
        {.pid = 1600, .ppid = 1, .elapsed = 200, .args = QStringLiteral("/usr/bin/python3 -m http.server"),
         .mem = (3000 - 1000) * 4096, .started = boot + 4800000},
        {.pid = 1700, .ppid = 1, .elapsed = 100, .args = QStringLiteral("/usr/bin/bash"), .mem = 2048 * 1024,
         .started = boot + 4900000},
    };
    ASSERT_EQ(reading.procs.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        test::expectProc(reading.procs[i], expected[i]);
}

TEST_F(ProcReaderTest, SecondReadingGivesEachProcessItsShareOfTheInterval)
{
    reader.read();
    tree.setUptime(5002.00);
    tree.setStat(1200, {{14, 3100}, {15, 500}, {16, 99999}}); // +100 ticks; children's time ignored
    tree.setStat(1300, {{14, 600}, {15, 150}}); // +250 ticks: more than one core
    tree.setStat(1600, {{14, 5}, {15, 10}}); // counters stepped back
    // pid 1700 now names another process, started after the first reading.
    tree.setStat(1700, {{14, 40}, {15, 0}, {22, 500100}});
    // A new process started after the first reading, and one started long before that the
    // first reading did not see.
    tree.addProcess(1800, "make", 1, 30, 500050, "make\0-j2\0");
    tree.addProcess(1900, "sleepy", 1, 1001, 300000, "/usr/bin/sleepy\0");

    const Reading reading = assembleReading(reader.read());

    const struct
    {
        qint64 pid;
        double cpu;
    } expected[] = {
        {.pid = 1, .cpu = 0},
        {.pid = 1200, .cpu = 50},
        {.pid = 1300, .cpu = 125},
        {.pid = 1600, .cpu = 0},
        {.pid = 1700, .cpu = 20},
        {.pid = 1800, .cpu = 15},
        {.pid = 1900, .cpu = 0.5}, // its lifetime average: 10.01 s over 2002 s
    };
    for (const auto &row : expected) {
        const Proc *proc = test::findProc(reading, row.pid);
        ASSERT_NE(proc, nullptr) << row.pid;
        EXPECT_NEAR(proc->cpu, row.cpu, 1e-9) << "pid " << row.pid;
    }
    EXPECT_EQ(test::findProc(reading, 1700)->started, boot + 5001000);
    EXPECT_EQ(test::findProc(reading, 1200)->elapsed, 3002);
}

TEST_F(ProcReaderTest, ReadingsWithoutTimeBetweenThemGiveNoShare)
{
    reader.read();
    tree.setStat(1200, {{14, 3100}});
    EXPECT_EQ(test::findProc(assembleReading(reader.read()), 1200)->cpu, 0);
}

TEST_F(ProcReaderTest, GroupsCarryTheTcpPortsTheirProcessesListenOn)
{
    const Reading reading = assembleReading(reader.read());
    ASSERT_NE(test::groupOf(reading, 1200), nullptr);
    ASSERT_NE(test::groupOf(reading, 1300), nullptr);
    // 5173 over IPv4 and IPv6 once; the connected socket on 40000 is no listener.
    EXPECT_EQ(test::groupOf(reading, 1200)->ports, (std::set<int>{5173}));
    EXPECT_EQ(test::groupOf(reading, 1300)->ports, (std::set<int>{3000}));
    // Port 22 belongs to a process whose fds no one may read.
    for (const Group &group : reading.groups)
        EXPECT_FALSE(group.ports.contains(22)) << group.name.toStdString();
}

TEST_F(ProcReaderTest, StatsComeFromMeminfoStatLoadavgAndTheHomeFileSystem)
{
    const Stats stats = reader.read().stats;
    EXPECT_EQ(stats.memTotal, 16318412LL * 1024);
    EXPECT_EQ(stats.swapTotal, 2097148LL * 1024);
    EXPECT_EQ(stats.swapUsed, (2097148LL - 1048574) * 1024);
    EXPECT_EQ(stats.cpus, 4);
    EXPECT_DOUBLE_EQ(stats.load, 1.25);
    const QStorageInfo disk(tree.home());
    EXPECT_EQ(stats.diskTotal, disk.bytesTotal());
    EXPECT_GT(stats.diskFree, 0);
    EXPECT_LE(stats.diskFree, stats.diskTotal);
}

// How long work waited (the kernel's pressure files), the paging rates over about ten seconds,
// and per process what it waited for: the disk (state D), pages from disk (major faults), and the
// bytes it made the disk read and write.
TEST_F(ProcReaderTest, ReadsWaitingPagingAndWhatEachProcessMadeTheDiskDo)
{
    tree.write(QStringLiteral("pressure/cpu"), "some avg10=62.00 avg60=30.00 avg300=9.00 total=1\nfull avg10=0.00 avg60=0.00 avg300=0.00 total=0\n");
    tree.write(QStringLiteral("pressure/io"), "some avg10=51.20 avg60=20.00 avg300=5.00 total=1\nfull avg10=44.10 avg60=17.00 avg300=4.00 total=1\n");
    tree.write(QStringLiteral("pressure/memory"), "some avg10=7.00 avg60=2.00 avg300=1.00 total=1\nfull avg10=1.00 avg60=0.00 avg300=0.00 total=1\n");
    tree.write(QStringLiteral("vmstat"), "pswpin 100\npswpout 200\npgmajfault 1000\n");
    tree.write(QStringLiteral("1200/io"), "rchar: 9\nwchar: 9\nread_bytes: 4096\nwrite_bytes: 0\ncancelled_write_bytes: 0\n");
    tree.write(QStringLiteral("1600/io"), "read_bytes: 0\nwrite_bytes: 0\n");

    const Stats first = reader.read().stats;
    ASSERT_TRUE(first.pressure.cpu && first.pressure.io && first.pressure.memory);
    EXPECT_DOUBLE_EQ(first.pressure.cpu->some, 0.62);
    EXPECT_DOUBLE_EQ(first.pressure.cpu->full, 0);
    EXPECT_DOUBLE_EQ(first.pressure.io->some, 0.512);
    EXPECT_DOUBLE_EQ(first.pressure.io->full, 0.441);
    EXPECT_DOUBLE_EQ(first.pressure.memory->some, 0.07);
    EXPECT_DOUBLE_EQ(first.pressure.memory->full, 0.01);
    // One sample of the counters is no rate yet.
    EXPECT_EQ(first.pressure.swapIn, std::nullopt);

    tree.setUptime(5002.00);
    tree.write(QStringLiteral("vmstat"), "pswpin 612\npswpout 200\npgmajfault 3000\n");
    tree.setStat(1200, {{12, 43}, {14, 3100}}); // 40 more major faults; it ran
    tree.write(QStringLiteral("1200/io"), "read_bytes: 4096\nwrite_bytes: 20971520\n");
    tree.setState(1300, 'D');
    // It did not run, so its io file is not read again: what it says now is not its traffic.
    tree.write(QStringLiteral("1600/io"), "read_bytes: 999999999\nwrite_bytes: 0\n");

    const Reading reading = assembleReading(reader.read());
    const Pressure &pressure = reading.stats.pressure;
    EXPECT_DOUBLE_EQ(*pressure.swapIn, 512.0 * 4096 / 2);
    EXPECT_DOUBLE_EQ(*pressure.swapOut, 0);
    EXPECT_DOUBLE_EQ(*pressure.majorFaults, 1000);
    EXPECT_EQ(pressure.waitingForDisk, 1);

    const Proc *writer = test::findProc(reading, 1200);
    EXPECT_DOUBLE_EQ(writer->diskWrite, 10.0 * 1048576);
    EXPECT_DOUBLE_EQ(writer->diskRead, 0);
    EXPECT_DOUBLE_EQ(writer->majorFaults, 20);
    EXPECT_TRUE(test::findProc(reading, 1300)->waitingForDisk);
    EXPECT_FALSE(writer->waitingForDisk);
    EXPECT_DOUBLE_EQ(test::findProc(reading, 1600)->diskRead, 0);
    EXPECT_DOUBLE_EQ(test::groupOf(reading, 1200)->diskWrite, 10.0 * 1048576);
    EXPECT_DOUBLE_EQ(test::groupOf(reading, 1200)->majorFaults, 20);
    EXPECT_EQ(test::groupOf(reading, 1300)->waitingForDisk, 1);
}

TEST_F(ProcReaderTest, PagingIsAveragedOverAboutTheLastTenSeconds)
{
    // 1000 pages came back from swap in the first two seconds, then nothing.
    const auto at = [this](double uptime, int swapIn) {
        tree.setUptime(uptime);
        tree.write(QStringLiteral("vmstat"), "pswpin " + QByteArray::number(swapIn) + "\npswpout 0\npgmajfault 0\n");
        return reader.read().stats.pressure.swapIn;
    };
    at(5000, 0);
    EXPECT_DOUBLE_EQ(*at(5002, 1000), 1000.0 * 4096 / 2);
    for (double uptime = 5004; uptime < 5010; uptime += 2)
        at(uptime, 1000);
    EXPECT_DOUBLE_EQ(*at(5010, 1000), 1000.0 * 4096 / 10);
    // Ten seconds after the burst ended it is out of the window.
    EXPECT_DOUBLE_EQ(*at(5012, 1000), 0);
}

// A process asleep for dormantAfter readings has its stat read every other reading; when it wakes,
// its share covers the time since its stat was last read, not just the last two seconds.
TEST_F(ProcReaderTest, ASleepingProcessIsReadEveryOtherReadingAndMeasuredFromItsLastRead)
{
    double uptime = 5000;
    const auto next = [&] {
        tree.setUptime(uptime);
        uptime += 2;
        return assembleReading(reader.read());
    };
    // Readings 1 to 6 find pid 1200 (even) unchanged; from the seventh it counts as asleep and
    // is read on the even ones.
    for (int reading = 1; reading <= ProcReader::dormantAfter + 1; ++reading)
        next();
    tree.setStat(1200, {{14, 3100}}); // it wakes for one second, read at the next even reading
    const Reading skipped = next();
    EXPECT_EQ(test::findProc(skipped, 1200)->cpu, 0);
    EXPECT_EQ(test::findProc(skipped, 1200)->args, QStringLiteral("node /usr/local/bin/vite --port 5173"));
    EXPECT_EQ(test::findProc(skipped, 1200)->elapsed, 3012);
    // 100 ticks over the four seconds since its stat was last read.
    EXPECT_NEAR(test::findProc(next(), 1200)->cpu, 25, 1e-9);

    // A process that ended is gone from the next reading whether or not its turn came.
    tree.remove(QStringLiteral("1200"));
    EXPECT_EQ(test::findProc(next(), 1200), nullptr);
}

TEST_F(ProcReaderTest, AKernelWithoutPressureFilesGivesNoneOfTheirFigures)
{
    const Stats stats = reader.read().stats;
    EXPECT_EQ(stats.pressure.cpu, std::nullopt);
    EXPECT_EQ(stats.pressure.io, std::nullopt);
    EXPECT_EQ(stats.pressure.memory, std::nullopt);
    EXPECT_EQ(stats.pressure.swapIn, std::nullopt);
    // A tree that is not the live /proc reads no sysfs: no heat.
    EXPECT_EQ(stats.heat, Heat{});
    EXPECT_TRUE(reader.sysRoot().isEmpty());
}

TEST_F(ProcReaderTest, StartedNamesALiveProcessByItsStartTime)
{
    EXPECT_EQ(reader.started(1200), boot + 2000000);
    EXPECT_EQ(reader.started(1200), reader.read().procs[4].started);
    EXPECT_EQ(reader.started(1500), -1); // no stat: gone
    EXPECT_EQ(reader.started(4242), -1);
    tree.setStat(1200, {{22, 200100}});
    EXPECT_EQ(reader.started(1200), boot + 2001000);
}

// ---- what is read again, and when

// How a process changes between two readings, and what the reader is to show of it: at once,
// or by its turn within ProcReader::rereadEvery readings.
struct Change
{
    const char *what;
    std::function<void(const test::ProcTree &)> change;
    qint64 pid;
    bool atOnce;
};

// Reads until `shows` holds of the reading or the turn of every process has come; gives how
// many readings after the first that took, 0 when it never held.
int readingsUntil(ProcReader &reader, const std::function<bool(const Reading &)> &shows)
{
    for (int reading = 1; reading <= ProcReader::rereadEvery; ++reading) {
        if (shows(assembleReading(reader.read())))
            return reading;
    }
    return 0;
}

TEST(ProcReaderRereads, ACommandLineAfterAnExecAndInTurn)
{
    const QString bash = QStringLiteral("/usr/bin/bash");
    const Change changes[] = {
        {"rewritten in place (a process title)",
         [](const test::ProcTree &tree) { tree.write(QStringLiteral("1700/cmdline"), QByteArray("bash: idle\0", 11)); },
         1700, false},
        {"an exec: the name in stat changes",
         [](const test::ProcTree &tree) { tree.addProcess(1700, "make", 1, 50, 490000, QByteArray("make\0-j2\0", 9)); },
         1700, true},
        {"the pid names another process",
         [](const test::ProcTree &tree) { tree.addProcess(1700, "bash", 1, 50, 490100, QByteArray("bash\0-l\0", 8)); },
         1700, true},
    };
    for (const Change &row : changes) {
        SCOPED_TRACE(row.what);
        test::ProcTree tree;
        ProcReader reader(tree.root(), tree.home());
        reader.setClockTicks(100);
        ASSERT_EQ(test::findProc(assembleReading(reader.read()), row.pid)->args, bash);
        row.change(tree);
        const int after = readingsUntil(reader, [&](const Reading &reading) {
            return test::findProc(reading, row.pid)->args != bash;
        });
        if (row.atOnce)
            EXPECT_EQ(after, 1);
        else
            EXPECT_GT(after, 1);
        EXPECT_NE(after, 0) << "never read again";
    }
}

TEST_F(ProcReaderTest, AProcessThatBecomesAZombieIsShownAsOneAtOnce)
{
    reader.read();
    tree.setState(1700, 'Z');
    tree.write(QStringLiteral("1700/cmdline"), {});
    EXPECT_EQ(test::findProc(assembleReading(reader.read()), 1700)->args, QStringLiteral("[bash] <defunct>"));
}

TEST(ProcReaderRereads, MemoryWhenTheProcessRanAndInTurn)
{
    const qint64 before = 2048 * 1024;
    const Change changes[] = {
        {"it slept", [](const test::ProcTree &) {}, 1700, false},
        {"it ran", [](const test::ProcTree &tree) { tree.setStat(1700, {{14, 21}}); }, 1700, true},
        {"the pid names another process", [](const test::ProcTree &tree) { tree.setStat(1700, {{22, 490100}}); }, 1700, true},
    };
    for (const Change &row : changes) {
        SCOPED_TRACE(row.what);
        test::ProcTree tree;
        ProcReader reader(tree.root(), tree.home());
        reader.setClockTicks(100);
        ASSERT_EQ(test::findProc(assembleReading(reader.read()), row.pid)->mem, before);
        row.change(tree);
        tree.write(QStringLiteral("1700/status"), "Name:\tbash\nRssAnon:\t    4096 kB\nVmSwap:\t    1024 kB\n");
        const int after = readingsUntil(reader, [&](const Reading &reading) {
            return test::findProc(reading, row.pid)->mem == 5120 * 1024;
        });
        if (row.atOnce)
            EXPECT_EQ(after, 1);
        else
            EXPECT_GT(after, 1);
        EXPECT_NE(after, 0) << "never read again";
    }
}

TEST_F(ProcReaderTest, KernelThreadsAreNamedAfterTheirCurrentWork)
{
    reader.read();
    tree.write(QStringLiteral("57/stat"),
               "57 (kworker/0:1-mm_percpu_wq) I 2 57 57 0 -1 69238880 120 0 3 0 0 120 0 0 20 0 1 0 150 12345678 2048 "
               "18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 0 17 0 0 0 0 0 0 0 0 0 0 0 0 0\n");
    EXPECT_EQ(test::findProc(assembleReading(reader.read()), 57)->args, QStringLiteral("[kworker/0:1-mm_percpu_wq]"));
}

// ---- the fd scan behind the ports

TEST_F(ProcReaderTest, UnchangedSocketsAreNotLookedUpAgain)
{
    reader.read();
    EXPECT_EQ(reader.fdScans(), 1);
    tree.setUptime(5002.00);
    const Reading reading = assembleReading(reader.read());
    EXPECT_EQ(reader.fdScans(), 1);
    EXPECT_EQ(test::groupOf(reading, 1200)->ports, (std::set<int>{5173}));
}

TEST_F(ProcReaderTest, ANewListeningSocketIsMatchedToItsProcess)
{
    reader.read();
    tree.write(QStringLiteral("net/tcp"),
               "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
               "   0: 0100007F:1435 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 1001 1 0\n"
               "   1: 00000000:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 1006 1 0\n");
    tree.link(1600, 4, QStringLiteral("socket:[1006]"));
    const Reading reading = assembleReading(reader.read());
    EXPECT_EQ(test::groupOf(reading, 1600)->ports, (std::set<int>{8080}));
    EXPECT_EQ(test::groupOf(reading, 1200)->ports, (std::set<int>{5173}));
}

TEST_F(ProcReaderTest, ASocketWhoseHolderIsGoneMovesToItsNewHolder)
{
    reader.read();
    // The server handed its socket on to a child and exited.
    tree.remove(QStringLiteral("1300"));
    tree.addProcess(1950, "server", 1, 0, 400000, "/opt/weird/bin/server\0--child\0");
    tree.link(1950, 3, QStringLiteral("socket:[1005]"));
    const Reading reading = assembleReading(reader.read());
    EXPECT_EQ(test::groupOf(reading, 1950)->ports, (std::set<int>{3000}));
}

TEST_F(ProcReaderTest, AReusedPidDoesNotInheritThePortsOfTheProcessBefore)
{
    reader.read();
    // pid 1200 now names a new process without sockets; the vite server lives on as 1960.
    tree.setStat(1200, {{22, 490500}});
    tree.remove(QStringLiteral("1200/fd"));
    tree.addProcess(1960, "node", 1, 0, 200000, "node\0/usr/local/bin/vite\0--port\0005173\0");
    tree.link(1960, 3, QStringLiteral("socket:[1001]"));
    tree.link(1960, 4, QStringLiteral("socket:[1004]"));
    const Reading reading = assembleReading(reader.read());
    EXPECT_EQ(test::groupOf(reading, 1960)->ports, (std::set<int>{5173}));
    EXPECT_FALSE(test::groupOf(reading, 1200)->ports.contains(5173));
}

TEST_F(ProcReaderTest, ASocketNoOneCouldBeSeenHoldingIsFoundOnANewProcessWithoutAFullScan)
{
    reader.read();
    // Port 22's holder could not be read; a process that appears later holds it too.
    tree.addProcess(1970, "sshd", 1, 0, 499000, "sshd:\0user\0");
    tree.link(1970, 3, QStringLiteral("socket:[1002]"));
    tree.setUptime(5002.00);
    const Reading reading = assembleReading(reader.read());
    EXPECT_EQ(test::groupOf(reading, 1970)->ports, (std::set<int>{22}));
    EXPECT_EQ(reader.fdScans(), 1);
}

TEST_F(ProcReaderTest, MissingSocketTablesGiveNoPorts)
{
    tree.remove(QStringLiteral("net"));
    const Reading reading = assembleReading(reader.read());
    for (const Group &group : reading.groups)
        EXPECT_TRUE(group.ports.empty()) << group.name.toStdString();
    EXPECT_EQ(reading.procs.size(), 9);
}

// ---- a broken root

struct BrokenRootCase
{
    const char *file;
    QByteArray content; // empty: the file is missing
};

class BrokenRoot : public testing::TestWithParam<BrokenRootCase>
{
};

TEST_P(BrokenRoot, FailsNamingTheFile)
{
    const test::ProcTree tree;
    const QString file = QString::fromLatin1(GetParam().file);
    if (GetParam().content.isEmpty())
        tree.remove(file);
    else
        tree.write(file, GetParam().content);
    ProcReader reader(tree.root(), tree.home());
    try {
        reader.read();
        FAIL() << "no error";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(tree.root() + u'/' + file)) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenRoot,
                         testing::Values(BrokenRootCase{.file = "meminfo", .content = {}},
                                         BrokenRootCase{.file = "stat", .content = {}},
                                         BrokenRootCase{.file = "uptime", .content = {}},
                                         BrokenRootCase{.file = "loadavg", .content = {}},
                                         BrokenRootCase{.file = "meminfo", .content = "MemFree: 12 kB\n"},
                                         BrokenRootCase{.file = "stat", .content = "cpu 1 2 3\ncpu0 1 2 3\n"},
                                         BrokenRootCase{.file = "uptime", .content = "soon\n"}));

TEST(ProcReaderHome, AHomeThatDoesNotExistFailsNamingIt)
{
    const test::ProcTree tree;
    ProcReader reader(tree.root(), tree.home() + QStringLiteral("/missing"));
    try {
        reader.read();
        FAIL() << "no error";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("/missing"))) << error.what();
    }
}

} // namespace
