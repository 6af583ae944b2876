#include "app/reading/linux/procfs.h"
#include "app/reading/linux/sockdiag.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

using namespace zoradoza;
using namespace std::string_view_literals;

namespace {

struct StatCase
{
    std::string_view text;
    std::optional<procfs::ProcStat> expected;
};

class ProcStatParsing : public testing::TestWithParam<StatCase>
{
};

TEST_P(ProcStatParsing, ReadsTheFieldsAfterTheLastParenthesis)
{
    const auto actual = procfs::parseProcStat(GetParam().text);
    const auto &expected = GetParam().expected;
    ASSERT_EQ(actual.has_value(), expected.has_value());
    if (!expected)
        return;
    EXPECT_EQ(actual->comm, expected->comm);
    EXPECT_EQ(actual->state, expected->state);
    EXPECT_EQ(actual->ppid, expected->ppid);
    EXPECT_EQ(actual->flags, expected->flags);
    EXPECT_EQ(actual->cpuTicks, expected->cpuTicks);
    EXPECT_EQ(actual->startTime, expected->startTime);
    EXPECT_EQ(actual->majorFaults, expected->majorFaults);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ProcStatParsing,
    testing::Values(
        StatCase{.text = "42 (bash) D 7 42 42 34816 42 4194304 900 0 31 5 12 34 56 78 20 0 1 0 9999 1 2 3\n",
                 .expected = procfs::ProcStat{.comm = "bash", .state = 'D', .ppid = 7, .flags = 4194304,
                                              .cpuTicks = 46, .startTime = 9999, .majorFaults = 31}},
        // comm may hold spaces, "(" and ") " that look like the end of the name
        StatCase{.text = "43 (a) b (c) R 1 1 1 0 -1 2097216 0 0 0 0 1 2 0 0 20 0 1 0 77",
                 .expected = procfs::ProcStat{.comm = "a) b (c", .state = 'R', .ppid = 1, .flags = 2097216,
                                              .cpuTicks = 3, .startTime = 77}},
        StatCase{.text = "44 () Z 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 5 0 0",
                 .expected = procfs::ProcStat{.comm = "", .state = 'Z', .ppid = 1, .startTime = 5}},
        StatCase{.text = "45 (cut) S 1 1 1 0 -1 0 0 0 0 0 1 2 0 0 20 0 1 0", .expected = std::nullopt},
        StatCase{.text = "46 (bad) S x 1 1 0 -1 0 0 0 0 0 1 2 0 0 20 0 1 0 5", .expected = std::nullopt},
        StatCase{.text = "46 (faults) S 1 1 1 0 -1 0 0 0 -3 0 1 2 0 0 20 0 1 0 5", .expected = std::nullopt},
        StatCase{.text = "47 no name S 1 1 1 0 -1 0 0 0 0 0 1 2 0 0 20 0 1 0 5", .expected = std::nullopt},
        // a start time that would overflow once turned into milliseconds
        StatCase{.text = "48 (big) S 1 1 1 0 -1 0 0 0 0 0 1 2 0 0 20 0 1 0 9223372036854775807 0",
                 .expected = std::nullopt},
        StatCase{.text = "", .expected = std::nullopt}));

TEST(CommandLine, IsShownAsPsShowsIt)
{
    const procfs::ProcStat plain{.comm = "node", .state = 'S', .ppid = 1};
    const procfs::ProcStat kernel{.comm = "kworker/u8:2", .state = 'I', .ppid = 2, .flags = procfs::kernelThreadFlag};
    const procfs::ProcStat zombie{.comm = "worker", .state = 'Z', .ppid = 1};
    const struct
    {
        std::string_view cmdline;
        qint64 pid;
        procfs::ProcStat stat;
        QString expected;
    } cases[] = {
        {.cmdline = "node\0server.js\0"sv, .pid = 10, .stat = plain, .expected = QStringLiteral("node server.js")},
        {.cmdline = "a\0\0b\0\0\0"sv, .pid = 10, .stat = plain, .expected = QStringLiteral("a  b")},
        // a rewritten title with no NULs at all
        {.cmdline = "postgres: writer"sv, .pid = 10, .stat = plain, .expected = QStringLiteral("postgres: writer")},
        {.cmdline = "caf\xc3\xa9\0"sv, .pid = 10, .stat = plain, .expected = QStringLiteral(u"café")},
        {.cmdline = ""sv, .pid = 10, .stat = plain, .expected = QStringLiteral("[node]")},
        {.cmdline = ""sv, .pid = 99, .stat = kernel, .expected = QStringLiteral("[kworker/u8:2]")},
        {.cmdline = ""sv, .pid = 11, .stat = zombie, .expected = QStringLiteral("[worker] <defunct>")},
    };
    for (const auto &row : cases)
        EXPECT_EQ(procfs::commandLine(row.cmdline, row.pid, row.stat), row.expected) << row.cmdline;
}

TEST(KernelThread, IsToldByTheFlagOrByAnEmptyCommandLineUnderKthreadd)
{
    const procfs::ProcStat flagged{.comm = "kworker", .ppid = 2, .flags = procfs::kernelThreadFlag};
    const procfs::ProcStat underKthreadd{.comm = "ksoftirqd/0", .ppid = 2};
    const procfs::ProcStat kthreadd{.comm = "kthreadd", .ppid = 0};
    const procfs::ProcStat userChild{.comm = "sh", .ppid = 2};
    EXPECT_TRUE(procfs::isKernelThread({}, 50, flagged));
    EXPECT_TRUE(procfs::isKernelThread({}, 51, underKthreadd));
    EXPECT_TRUE(procfs::isKernelThread({}, 2, kthreadd));
    EXPECT_FALSE(procfs::isKernelThread("sh\0"sv, 52, userChild));
    EXPECT_FALSE(procfs::isKernelThread({}, 53, kthreadd));
}

TEST(ListeningSockets, OnlyListeningRowsWithAnInodeCount)
{
    const auto text =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 0100007F:0CEA 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 501 1 0\n"
        "   1: 0100007F:9C40 0100007F:0CEA 01 00000000:00000000 00:00000000 00000000  1000        0 502 1 0\n"
        "   2: 00000000:0050 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 0 1 0\n"
        "garbage\n"
        "   3: 00000000000000000000000001000000:FFFF 00000000000000000000000000000000:0000 0A 0:0 0:0 0 0 0 503"sv;
    EXPECT_EQ(procfs::parseListeningSockets(text),
              (QList<procfs::ListeningSocket>{{.port = 3306, .inode = 501}, {.port = 65535, .inode = 503}}));
    EXPECT_TRUE(procfs::parseListeningSockets(text.substr(0, text.find('\n') + 1)).isEmpty());
}

TEST(SocketInode, ReadsOnlySocketLinks)
{
    EXPECT_EQ(procfs::socketInode("socket:[123456]"), 123456u);
    for (const std::string_view other : {"pipe:[123]"sv, "socket:[]"sv, "socket:[12"sv, "/dev/null"sv, "socket:[1x]"sv})
        EXPECT_EQ(procfs::socketInode(other), std::nullopt) << other;
}

TEST(StatusMemory, IsPrivateResidentPlusSwapped)
{
    EXPECT_EQ(procfs::parseStatusMem("VmRSS:\t 900 kB\nRssAnon:\t 300 kB\nRssFile:\t 600 kB\nVmSwap:\t 20 kB\n"),
              320 * 1024);
    EXPECT_EQ(procfs::parseStatusMem("RssAnon:\t 300 kB"), 300 * 1024);
    // RssAnonX is not RssAnon; a kernel thread or an old kernel has none
    EXPECT_EQ(procfs::parseStatusMem("RssAnonX:\t 300 kB\nVmSwap:\t 20 kB\n"), std::nullopt);
    // each figure fits in bytes, their sum does not
    EXPECT_EQ(procfs::parseStatusMem("RssAnon:\t9007199254740991 kB\nVmSwap:\t9007199254740991 kB\n"), std::nullopt);
    EXPECT_EQ(procfs::parseStatmMem("25000 3000 1000 500 0 2600 0\n", 4096), 2000 * 4096);
    EXPECT_EQ(procfs::parseStatmMem("25000\n", 4096), std::nullopt);
    // a negative shared count is no count, not one that adds to the resident pages
    EXPECT_EQ(procfs::parseStatmMem("25000 0 -1 0 0 0 0\n", 4096), std::nullopt);
    // found by the fuzzer: resident minus a huge negative shared count overflowed once in bytes
    EXPECT_EQ(procfs::parseStatmMem("\xff\xff\xff\xff" "02600000000000000000000000000000 000000000000000000000 "
                                    "-00000000000000000000000000000000000000000349416448276480"sv,
                                    65536),
              std::nullopt);
}

TEST(MachineFiles, MeminfoStatAndFirstNumbers)
{
    const auto memInfo = procfs::parseMemInfo("MemTotal:  100 kB\nSwapTotal:  0 kB\nSwapFree:  0 kB\n");
    ASSERT_TRUE(memInfo);
    EXPECT_EQ(memInfo->memTotal, 102400);
    EXPECT_EQ(memInfo->swapTotal, 0);
    EXPECT_EQ(procfs::parseMemInfo("MemTotal:  100 kB\nSwapTotal:  0 kB\n"), std::nullopt);

    // "cpu" alone is the sum of all processors, not one of them
    const auto kernel = procfs::parseKernelStat("cpu 1 2\ncpu0 1 2\ncpu1 1 2\ncpufreq 3\nbtime 1700000000\n");
    ASSERT_TRUE(kernel);
    EXPECT_EQ(kernel->cpus, 2);
    EXPECT_EQ(kernel->bootTime, 1700000000);

    // user nice system idle iowait irq softirq steal guest guest_nice: idle and iowait are rest,
    // guest time is already in user; cpu2 is offline, so cpu3 follows cpu1.
    const auto ticks = procfs::parseKernelStat("cpu  9 9 9 9 9 9 9 9 9 9\n"
                                               "cpu0 100 5 40 800 50 3 2 0 20 0\n"
                                               "cpu1 10 0 5 985 0 0 0 0 0 0\n"
                                               "cpu3 7 1\n"
                                               "btime 1\n");
    ASSERT_TRUE(ticks);
    EXPECT_EQ(ticks->ticks, (QList<procfs::CpuTicks>{{.cpu = 0, .busy = 150, .total = 1000},
                                                     {.cpu = 1, .busy = 15, .total = 1000},
                                                     {.cpu = 3, .busy = 8, .total = 8}}));

    EXPECT_EQ(procfs::parseFirstNumber("12345.67 54321.00\n"), 12345.67);
    EXPECT_EQ(procfs::parseFirstNumber("0.00 0.01 0.05 1/100 42"), 0.0);
    EXPECT_EQ(procfs::parseFirstNumber(""), std::nullopt);
    EXPECT_EQ(procfs::parseFirstNumber("-1.0 2"), std::nullopt);
}

TEST(PressureFiles, GiveTheTenSecondSharesOfWaiting)
{
    const struct
    {
        const char *what;
        std::string_view text;
        std::optional<Stall> stall;
    } rows[] = {
        {"io", "some avg10=51.20 avg60=20.02 avg300=5.50 total=70111211\nfull avg10=44.10 avg60=17.92 avg300=4.90 total=61923341\n",
         Stall{.some = 0.512, .full = 0.441}},
        // the cpu file of kernels before 5.13 has no full line
        {"cpu of an older kernel", "some avg10=0.31 avg60=0.12 avg300=0.02 total=100234\n", Stall{.some = 0.0031, .full = 0}},
        {"no trailing newline", "some avg10=100.00 avg60=99.00 avg300=90.00 total=1\nfull avg10=0.00 avg60=0.00 avg300=0.00 total=0",
         Stall{.some = 1.0, .full = 0}},
        {"empty", "", std::nullopt},
        {"no avg10", "some total=12\n", std::nullopt},
        {"unreadable", "some avg10=x avg60=0 avg300=0 total=0\n", std::nullopt},
        {"negative", "some avg10=-1.00 avg60=0 avg300=0 total=0\n", std::nullopt},
    };
    for (const auto &row : rows) {
        const auto stall = procfs::parsePressure(row.text);
        ASSERT_EQ(stall.has_value(), row.stall.has_value()) << row.what;
        if (stall) {
            EXPECT_DOUBLE_EQ(stall->some, row.stall->some) << row.what;
            EXPECT_DOUBLE_EQ(stall->full, row.stall->full) << row.what;
        }
    }
}

TEST(PagingCounters, ReadSwapInOutAndMajorFaults)
{
    EXPECT_EQ(procfs::parseVmstat("nr_free_pages 5427623\npgpgin 1866441\npswpin 120\npswpout 4410\npgfault 9123\n"
                                  "pgmajfault 7781\nworkingset_refault_anon 4\n"),
              (procfs::PagingCounters{.swapIn = 120, .swapOut = 4410, .majorFaults = 7781}));
    // All three are needed: a text without one of them is not the kernel's vmstat.
    EXPECT_EQ(procfs::parseVmstat("pswpin 0\npswpout 0\n"), std::nullopt);
    EXPECT_EQ(procfs::parseVmstat(""), std::nullopt);
}

TEST(ProcessDiskBytes, AreWhatTheStorageLayerReadAndWrote)
{
    // rchar and wchar count every read and write call, cache hits included; only read_bytes and
    // write_bytes reached the disk.
    EXPECT_EQ(procfs::parseProcIo("rchar: 912387\nwchar: 55120\nsyscr: 812\nsyscw: 410\nread_bytes: 4096\n"
                                  "write_bytes: 1048576\ncancelled_write_bytes: 0\n"),
              (procfs::DiskBytes{.read = 4096, .write = 1048576}));
    EXPECT_EQ(procfs::parseProcIo("rchar: 1\nwchar: 2\n"), std::nullopt);
    EXPECT_EQ(procfs::parseProcIo(""), std::nullopt);
    EXPECT_EQ(procfs::parseInteger("45000\n"), 45000);
    EXPECT_EQ(procfs::parseInteger("-5000"), -5000);
    EXPECT_EQ(procfs::parseInteger("warm\n"), std::nullopt);
}

TEST(ProcessorShare, CoversTheTimeSinceThePreviousReading)
{
    // 100 ticks a second; the previous reading at 5000 s of uptime, this one at 5002 s.
    const procfs::Span span{.previous = 5000, .now = 5002, .ticksPerSecond = 100};
    const struct
    {
        const char *what;
        procfs::Span span;
        qint64 ticks;
        std::optional<qint64> before;
        qint64 startTime;
        double share;
    } rows[] = {
        {"seen before: the ticks since", span, 3600, 3500, 200000, 50},
        {"more than one core", span, 1000, 750, 200000, 125},
        {"counters stepped back: no work", span, 15, 20, 200000, 0},
        {"idle", span, 20, 20, 200000, 0},
        {"started after the previous reading: all its ticks", span, 30, std::nullopt, 500050, 15},
        {"started at that reading's time", span, 30, std::nullopt, 500000, 15},
        {"started long before, not seen then: its lifetime average", span, 1001, std::nullopt, 300000, 0.5},
        {"no previous reading", {.previous = -1, .now = 5002, .ticksPerSecond = 100}, 3600, std::nullopt, 0, 0},
        {"no time between the readings", {.previous = 5002, .now = 5002, .ticksPerSecond = 100}, 3600, 3500, 0, 0},
        {"uptime stepped back", {.previous = 5003, .now = 5002, .ticksPerSecond = 100}, 3600, 3500, 0, 0},
        {"no clock ticks", {.previous = 5000, .now = 5002, .ticksPerSecond = 0}, 3600, 3500, 0, 0},
        {"started at this reading's time", span, 0, std::nullopt, 500200, 0},
    };
    for (const auto &row : rows)
        EXPECT_NEAR(procfs::processorShare(row.span, row.ticks, row.before, row.startTime), row.share, 1e-9) << row.what;
}

} // namespace
