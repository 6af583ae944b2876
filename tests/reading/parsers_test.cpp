#include "app/platform/error.h"
#include "app/platform/language.h"
#include "app/reading/format.h"
#include "app/reading/parsers/parsers.h"
#include "tests/reading/records.h"
#include "tests/support/tools.h"

#include <gtest/gtest.h>

#include <limits>

#include <functional>
#include <random>

using namespace zoradoza;
using namespace Qt::Literals::StringLiterals;
using test::row;

namespace {

QString macos(const char *name)
{
    return test::fixture(u"macos/" % QString::fromUtf8(name));
}

// Runs `parse`, which must fail with an Error whose message contains `expected`.
void expectError(const std::function<void()> &parse, const QString &expected)
{
    try {
        parse();
        ADD_FAILURE() << "no error, expected one containing " << expected.toStdString();
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(expected))
            << "message: " << error.message().toStdString() << "\nexpected to contain: " << expected.toStdString();
    }
}

TEST(ParseEtime, ReadsEveryForm)
{
    const struct
    {
        const char16_t *text;
        qint64 seconds;
    } cases[] = {
        {u"00:07", 7},
        {u"05:03", 303},
        {u"01:02:03", 3723},
        {u"2-01:02:03", 176523},
        {u"1-00:00:00", 86400},
        {u"42", 42},
        // pieces before the last three and after the second "-" are ignored
        {u"9:01:02:03", 3723},
        {u"3-04:05:06-77", 3 * 86400 + 4 * 3600 + 5 * 60 + 6},
        {u"4000-00:00:00", 4000LL * 86400},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseEtime(c.text), c.seconds) << QString::fromUtf16(c.text).toStdString();
}

TEST(ParseEtime, RejectsWhatIsNotAnIntegerOrDoesNotFit)
{
    const char16_t *cases[] = {
        u"", u"ab:01", u"x:01:02:03", u"1-", u"01::03", u"-5", u"1.5", u"+3", u"99999999999999999999",
        // fits as a number of days, not as seconds
        u"106751991167301-00:00:00",
    };
    for (const char16_t *text : cases)
        expectError([&] { parseEtime(text); }, QStringLiteral("ps:"));
}

TEST(ParsePs, ReadsTheRecordedTableInOrder)
{
    const QList<Proc> procs = parsePs(macos("ps.txt"));
    ASSERT_EQ(procs.size(), 42);
    EXPECT_EQ(row(procs.first()), (test::ProcRow{.pid = 0, .ppid = 0, .cpu = 12.3,
                                                 .elapsed = 5 * 86400 + 3 * 3600 + 12 * 60 + 45, .args = u"kernel_task"_s}));
    EXPECT_EQ(row(procs.last()), (test::ProcRow{.pid = 7012, .ppid = 6900, .cpu = 0, .elapsed = 0,
                                                .args = u"/bin/ps -axo pid=,ppid=,%cpu=,etime=,args="_s}));
    const auto phpunit = std::find_if(procs.begin(), procs.end(), [](const Proc &p) { return p.pid == 4410; });
    ASSERT_NE(phpunit, procs.end());
    EXPECT_EQ(row(*phpunit), (test::ProcRow{.pid = 4410, .ppid = 4408, .cpu = 99.1, .elapsed = 45 * 60 + 12,
                                            .args = u"php vendor/bin/phpunit --filter OrderTest"_s}));
    for (qsizetype i = 1; i < procs.size(); ++i)
        EXPECT_LT(procs[i - 1].pid, procs[i].pid);
}

TEST(ParsePs, SkipsHeaderKeepsSpacesAndReadsLastLineWithoutNewline)
{
    const QList<Proc> procs = parsePs(macos("ps_awkward.txt"));
    ASSERT_EQ(procs.size(), 3);
    // more than ten years: ps could not read the start time
    EXPECT_EQ(row(procs[0]), (test::ProcRow{.pid = 412, .ppid = 1, .cpu = 0, .elapsed = 0, .args = u"/usr/libexec/ancient"_s}));
    EXPECT_EQ(row(procs[1]), (test::ProcRow{.pid = 413, .ppid = 412, .cpu = 1.5, .elapsed = 7,
                                            .args = u"/usr/bin/python3 -m   http.server    8000"_s}));
    EXPECT_EQ(row(procs[2]), (test::ProcRow{.pid = 414, .ppid = 1, .cpu = 100.0, .elapsed = 86400, .args = u"kernel_task"_s}));
}

TEST(ParsePs, ElapsedAboveTenYearsIsZero)
{
    const struct
    {
        const char16_t *etime;
        qint64 elapsed;
    } cases[] = {
        {u"3650-00:00:00", 315360000},
        {u"3650-00:00:01", 0},
        {u"00:00", 0},
    };
    for (const auto &c : cases) {
        const QList<Proc> procs = parsePs(QString(u"  7 1 0.0 " % QString::fromUtf16(c.etime) % u" /bin/sleep 5\n"));
        ASSERT_EQ(procs.size(), 1);
        EXPECT_EQ(procs[0].elapsed, c.elapsed) << QString::fromUtf16(c.etime).toStdString();
    }
}

TEST(ParsePs, LinesThatDoNotMatchAreSkipped)
{
    EXPECT_TRUE(parsePs(u"").isEmpty());
    EXPECT_TRUE(parsePs(u"\n\n").isEmpty());
    // no command column, a negative pid, a letter in the cpu column
    EXPECT_TRUE(parsePs(u"  12 1 0.0 00:01\n-3 1 0.0 00:01 x\n12 1 x.0 00:01 y\n").isEmpty());
}

TEST(ParsePs, MatchingLineWithUnreadableNumberFails)
{
    const struct
    {
        const char16_t *line;
        const char16_t *message;
    } cases[] = {
        {u"  12 1 1.2.3 00:01 /bin/x", u"Invalid double"},
        {u"  12 1 . 00:01 /bin/x", u"Invalid double"},
        {u"  12 1 0.0 ab:01 /bin/x", u"ps:"},
        {u"99999999999999999999 1 0.0 00:01 /bin/x", u"ps:"},
        {u"12 99999999999999999999 0.0 00:01 /bin/x", u"ps:"},
    };
    for (const auto &c : cases)
        expectError([&] { parsePs(c.line); }, QString::fromUtf16(c.message));
}

TEST(Size, MultipliesByTheUnitAndRoundsHalvesAwayFromZero)
{
    const struct
    {
        const char16_t *number;
        char16_t unit;
        qint64 bytes;
    } cases[] = {
        {u"2048.00", u'M', 2147483648},
        {u"0.00", u'M', 0},
        {u"1024", u'K', 1048576},
        {u"1.5", u'G', 1610612736},
        {u"1", u'T', 1099511627776},
        {u"0.5", u'B', 1},
        {u"2.5", u'B', 3},
        {u"0.4", u'B', 0},
        {u"8388607.99", u'T', 9223372025859659776},
    };
    for (const auto &c : cases)
        EXPECT_EQ(needSize(c.number, QChar(c.unit)), c.bytes) << QString::fromUtf16(c.number).toStdString();
}

TEST(Size, RejectsUnreadableOrTooLargeNumbers)
{
    expectError([] { needSize(u"1.2.3", u'M'); }, QStringLiteral("1.2.3M"));
    expectError([] { needSize(u"8388608", u'T'); }, QStringLiteral("8388608T"));
    expectError([] { needSize(u"1", u'X'); }, QStringLiteral("1X"));
    expectError([] { needSize(u"", u'K'); }, QStringLiteral("dimensione"));
}

TEST(MacStats, ReadsTheRecordedOutputs)
{
    EXPECT_EQ(row(test::macStats(macos("sysctl.txt"), macos("df.txt"))),
              (test::StatsRow{.memTotal = 17179869184, .swapUsed = 9234284544, .swapTotal = 10737418240,
                              .diskFree = 71234560LL * 1024, .diskTotal = 488245288LL * 1024, .cpus = 10, .load = 6.42}));
}

TEST(MacStats, NoSwapAndNoTrailingNewline)
{
    EXPECT_EQ(row(test::macStats(macos("sysctl_noswap.txt"), u"/dev/disk1 100 20 80 20% /")),
              (test::StatsRow{.memTotal = 8589934592, .swapUsed = 0, .swapTotal = 0, .diskFree = 80 * 1024,
                              .diskTotal = 100 * 1024, .cpus = 8, .load = 0.52}));
}

// A tool run in a locale with a decimal comma prints one: the figures are read the same, never
// cut at the comma ("1,93" is not 1).
TEST(MacStats, DecimalCommasReadAsDecimals)
{
    EXPECT_EQ(row(test::macStats(u"17179869184\n8\n{ 1,93 2,10 2,27 }\ntotal = 2048,00M  used = 1234,25M  free = 813,75M  (encrypted)\n"_s,
                                 u"/dev/disk3s5 100 20 80 20% /System/Volumes/Data"_s)),
              (test::StatsRow{.memTotal = 17179869184, .swapUsed = 1294204928, .swapTotal = 2147483648,
                              .diskFree = 80 * 1024, .diskTotal = 100 * 1024, .cpus = 8, .load = 1.93}));
    EXPECT_DOUBLE_EQ(parseLoadAverage(u"{ 0,00 0,01 0,05 }"), 0.0);
    expectError([] { parseLoadAverage(u"{ 1,2,3 }"); }, QStringLiteral("vm.loadavg"));
}

TEST(MacStats, FailsNamingTheToolAndWhatWasExpected)
{
    const QString sysctl = macos("sysctl.txt");
    const QString df = macos("df.txt");
    const QString swapLine = QStringLiteral("total = 1.00M  used = 0.50M  free = 0.50M");
    const struct
    {
        QString sysctl;
        QString df;
        QString message;
    } cases[] = {
        {macos("sysctl_short.txt"), df, u"sysctl: attese 4 righe, lette 2"_s},
        {u""_s, df, u"sysctl: attese 4 righe, lette 1"_s},
        {u"abc\n10\n{ 1.0 }\n"_s + swapLine, df, u"hw.memsize"_s},
        {u"99999999999999999999\n10\n{ 1.0 }\n"_s + swapLine, df, u"hw.memsize"_s},
        {u"1024\nten\n{ 1.0 }\n"_s + swapLine, df, u"hw.ncpu"_s},
        {u"1024\n10\n{ }\n"_s + swapLine, df, u"vm.loadavg"_s},
        {u"1024\n10\n{ 1.2.3 }\n"_s + swapLine, df, u"vm.loadavg"_s},
        {u"1024\n10\n{ 1.0 }\ntotal = 1.00M  free = 0.50M"_s, df, u"used"_s},
        {u"1024\n10\n{ 1.0 }\nused = 1.00M"_s, df, u"total"_s},
        {u"1024\n10\n{ 1.0 }\ntotal = 9999999T  used = 1.00M"_s, df, u"total"_s},
        {sysctl, macos("df_header_only.txt"), u"df:"_s},
        {sysctl, u""_s, u"df: attese almeno 4 colonne, lette 1"_s},
        {sysctl, u"/dev/disk1 100 20"_s, u"df: attese almeno 4 colonne, lette 3"_s},
        {sysctl, u"/dev/disk1 100 20 x%"_s, u"df:"_s},
        // blocks whose byte count does not fit 64 bits
        {sysctl, u"/dev/disk1 9007199254740992 1 2"_s, u"df:"_s},
    };
    for (const auto &c : cases)
        expectError([&] { test::macStats(c.sysctl, c.df); }, c.message);
}

TEST(ParseLsof, PortsPerPidInFirstAppearanceOrderWithoutRepeats)
{
    const PortMap expected{{531, {7000, 5000}}, {6120, {5173}}, {6230, {3000}}};
    EXPECT_EQ(parseLsof(macos("lsof.txt")), expected);

    const struct
    {
        const char16_t *text;
        PortMap ports;
    } cases[] = {
        {u"", {}},
        {u"p12\nf4\nn*:*", {}},
        {u"p12\nf4\nn[::1]:3000", {{12, {3000}}}},
        {u"p12\nn*:9000\nn*:80\nn127.0.0.1:9000\np13\nn*:80", {{12, {9000, 80}}, {13, {80}}}},
        // the same pid in two blocks keeps one list
        {u"p12\nn*:1\np13\nn*:2\np12\nn*:3", {{12, {1, 3}}, {13, {2}}}},
        // a port with no readable process is nobody's: pid 0 would put it on the kernel
        {u"n*:22\npx\nn*:23\np99999999999999999999\nn*:24", {}},
        // not a TCP port
        {u"p12\nn*:70000\nn*:-1", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseLsof(c.text), c.ports) << QString::fromUtf16(c.text).toStdString();
}

TEST(ParseTopMem, ReadsPidAndMemoryRows)
{
    const MemMap mem = parseTopMem(macos("top.txt"));
    EXPECT_EQ(mem.size(), 43);
    EXPECT_EQ(mem.value(3301), 3174LL * 1048576);
    EXPECT_EQ(mem.value(148), 1187LL * 1048576); // "1187M+"
    EXPECT_EQ(mem.value(640), 318LL * 1048576);  // "318M-"
    EXPECT_EQ(mem.value(1210), 1184LL * 1024);
    EXPECT_EQ(mem.value(0), 1410LL * 1048576);

    const struct
    {
        const char16_t *text;
        MemMap mem;
    } cases[] = {
        {u"412  1024K+", {{412, 1048576}}},
        // the mark of a process built for the other architecture, run through Rosetta
        {u"54499* 4004M", {{54499, 4004LL * 1048576}}},
        {u"0*     512K+ ", {{0, 512 * 1024}}},
        {u"7 2,5G", {{7, 2684354560}}},
        {u"88 1.5G\n", {{88, 1610612736}}},
        {u"  9 12B-  \r", {{9, 12}}},
        // a later row for the same pid replaces the earlier one
        {u"5 1M\n5 2M\n", {{5, 2097152}}},
        {u"PID    MEM\nLoad Avg: 1.00, 2.00, 3.00\n5 1Q\n5 1M 7\n", {}},
        // unreadable figures are skipped like any other unreadable row
        {u"5 1.2.3M\n6 99999999T\n7 3K", {{7, 3072}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseTopMem(c.text), c.mem) << QString::fromUtf16(c.text).toStdString();

    EXPECT_TRUE(parseTopMem(macos("top_header_only.txt")).isEmpty());
}

TEST(Gb, OneDecimalWithComma)
{
    const struct
    {
        qint64 bytes;
        const char16_t *text;
    } cases[] = {
        {0, u"0 MB"},
        {1, u"< 1 MB"},
        {1048575, u"< 1 MB"},
        {35 * 1048576, u"35 MB"},
        {53687091, u"51 MB"},
        {53687092, u"51 MB"},
        {-35 * 1048576, u"-35 MB"},
        {-1610612736, u"-1,5 GB"},
        {1610612736, u"1,5 GB"},
        {9234284544, u"8,6 GB"},
        {530875765964, u"494,4 GB"},
        // what once read "0,1 GB" beside a "7 MB": both now in MB
        {107374182, u"102 MB"},
        {250 * 1048576, u"250 MB"},
        {1073741824LL * 1024 * 3, u"3072,0 GB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gb(c.bytes), QString::fromUtf16(c.text));
}

// Italian drops the vowel of "al", "il" before a number read with a vowel: "all'86%".
TEST(Elides, NumbersReadWithAVowel)
{
    const struct
    {
        qint64 number;
        bool elides;
    } cases[] = {
        {0, false},      {1, true},       {2, false},       {8, true},       {10, false},     {11, true},
        {12, false},     {18, false},     {21, false},      {79, false},     {80, true},      {86, true},
        {89, true},      {90, false},     {100, false},     {101, false},    {108, false},    {111, false},
        {186, false},    {200, false},    {800, true},      {899, true},     {900, false},    {1000, false},
        {1800, false},   {8000, true},    {11000, true},    {18000, false},  {80500, true},   {100000, false},
        {800000, true},  {1000000, true}, {2000000, false}, {-8, false},     {-80, false},
        {std::numeric_limits<qint64>::min(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(elides(c.number), c.elides) << c.number;
}

// The decimal sign is the language's; the figures and the switch to MB stay the same.
TEST(Gb, DecimalsFollowTheLanguage)
{
    const QLocale before;
    QLocale::setDefault(localeFor(Language::English));
    EXPECT_EQ(gb(1610612736), u"1.5 GB"_s);
    EXPECT_EQ(gb(1073741824LL * 1024 * 3), u"3072.0 GB"_s);
    EXPECT_EQ(gb(35 * 1048576), u"35 MB"_s);
    EXPECT_EQ(oneDecimal(3.44), u"3.4"_s);
    QLocale::setDefault(localeFor(Language::Italian));
    EXPECT_EQ(gb(1610612736), u"1,5 GB"_s);
    EXPECT_EQ(oneDecimal(3.44), u"3,4"_s);
    QLocale::setDefault(before);
}

// Whatever the tools print, each parser returns records or fails with an Error, never anything
// else (the sanitizer build turns overflow or out-of-range access into a failure here too).
TEST(Parsers, AreTotalOnArbitraryText)
{
    std::mt19937 random(20240514);
    const QString alphabet = u" \t\n\r0123456789999..::--pnfBKMGT+*[]{}=totalusedfree%/xapp"_s;
    const auto text = [&](int length) {
        QString out;
        for (int i = 0; i < length; ++i)
            out += alphabet[int(random() % alphabet.size())];
        return out;
    };
    for (int round = 0; round < 3000; ++round) {
        const QString a = text(int(random() % 80));
        const QString b = text(int(random() % 40));
        const QString lines = a + u"\n"_s + b + u"\n"_s + text(30) + u"\n"_s + text(30);
        const auto total = [&](const std::function<void()> &parse) {
            try {
                parse();
            } catch (const Error &) {
            }
        };
        total([&] { parsePs(QString(u"  "_s + a)); });
        total([&] { parseEtime(b); });
        total([&] { test::macStats(lines, a); });
        total([&] { parseLsof(lines); });
        total([&] { parseTopMem(QString(u"12 "_s + b)); });
        total([&] { needSize(b, b.isEmpty() ? QChar(u'K') : b.back()); });
    }
}

TEST(SeverityName, NamesEachValue)
{
    EXPECT_EQ(severityName(Severity::ok), u"ok"_s);
    EXPECT_EQ(severityName(Severity::warn), u"warn"_s);
    EXPECT_EQ(severityName(Severity::bad), u"bad"_s);
}

} // namespace
