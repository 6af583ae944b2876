/*
 * Runs a recorded Mac and a few hand-built readings through the diagnosis and compares the
 * verdict, the findings, the area ratings and the closing order with exact expected values,
 * Italian wording included. The two tests on the recorded machine start from one helper that
 * rebuilds the reading from captured ps, top, lsof, sysctl and df output. The other tests fill in
 * just the figures their rule depends on. Nothing is shared between tests, so a changed rule or
 * sentence shows up in the test that covers it.
 */
#include "app/platform/words.h"
#include "app/reading/actions.h"
#include "app/reading/diagnosis.h"
#include "app/reading/detectors.h"
#include "app/reading/format.h"
#include "app/reading/grouping.h"
#include "app/reading/verdict.h"
#include "tests/reading/records.h"
#include "tests/support/tools.h"

#include <gtest/gtest.h>

using namespace zoradoza;
using namespace Qt::Literals::StringLiterals;
using test::FindingRow;

namespace {

QString macos(const QString &name)
{
    return test::fixture(u"macos/"_s + name);
}

// The recorded busy developer Mac, read the way a reading is assembled: the process table with
// the memory sample merged in, grouped, the listening ports attached to their groups.
Reading recordedMac()
{
    Reading reading;
    reading.procs = parsePs(macos(u"ps.txt"_s));
    const MemMap mem = parseTopMem(macos(u"top.txt"_s));
    for (Proc &proc : reading.procs)
        proc.mem = mem.value(proc.pid);
    // Memory has to be merged before this call, because a group takes the sum of its members'
    // memory and the list is sorted by it. Ports can wait, since they are stored on the finished
    // groups.
    reading.groups = groupByApp(reading.procs);
    const PortMap ports = parseLsof(macos(u"lsof.txt"_s));
    for (Group &group : reading.groups) {
        for (const qint64 pid : group.pids) {
            for (const int port : ports.value(pid))
                group.ports.insert(port);
        }
    }
    reading.stats = test::macStats(macos(u"sysctl.txt"_s), macos(u"df.txt"_s));
    return reading;
}

// Pins whole sentences, so a change of wording, rounding or number format fails here as surely as
// a change of logic.
TEST(Diagnosis, RecordedBusyMac)
{
    const Reading reading = recordedMac();

    EXPECT_EQ(verdict(reading.stats, reading.groups, macWords),
              (Verdict{.area = u"memoria"_s, .severity = Severity::bad,
                       .title = u"Il Mac è lento perché la RAM è piena"_s,
                       .detail = u"8,6 GB stanno su disco al posto della RAM. Chiudi Gradle (build Android) e Kotlin daemon: sono inattivi."_s}));

    // Growth over these samples is 9234284544 - 8589934592 = 644349952 bytes, well under 1 GiB, so
    // the swap finding expected below comes from the 86% fill and not from growth.
    const QList<qint64> swapHistory{8 * 1073741824LL, 8 * 1073741824LL + 300000000, 9234284544};
    // Order matters: the bad findings come before the warnings. The pids are the ones to close,
    // which can be fewer than the group holds: PHPUnit has 4408 and 4410 but just 4410 is listed.
    // The swap finding belongs to no single group and lists both idle daemons, which also get
    // findings of their own.
    const std::vector<FindingRow> expected{
        {.kind = FindingKind::stuck, .group = u"PHPUnit (test)"_s,
         .text = u"PHPUnit (test) è bloccato da 45 minuti con la CPU al massimo, avviati da Claude Code. Un test o una build di solito dura pochi minuti."_s,
         .severity = Severity::bad, .action = u"Chiudi"_s, .pids = {4410}},
        {.kind = FindingKind::swap, .group = std::nullopt,
         .text = u"Swap all'86%: 8,6 GB di memoria stanno su disco. Chiudere Gradle (build Android) e Kotlin daemon aiuta."_s,
         .severity = Severity::bad, .action = u"Libera la RAM"_s, .pids = {3301, 3388}},
        {.kind = FindingKind::idleDaemon, .group = u"Gradle (build Android)"_s,
         .text = u"Gradle (build Android) tiene occupati 3,1 GB ma non fa niente da 6 ore."_s,
         .severity = Severity::warn, .action = u"Chiudi"_s, .pids = {3301}},
        {.kind = FindingKind::idleDaemon, .group = u"Kotlin daemon"_s,
         .text = u"Kotlin daemon tiene occupati 1,4 GB ma non fa niente da 6 ore."_s,
         .severity = Severity::warn, .action = u"Chiudi"_s, .pids = {3388}},
        {.kind = FindingKind::waitLoop, .group = u"zsh"_s,
         .text = u"Una shell aspetta in loop da 2 ore (avviata da Claude Code): forse aspetta qualcosa che non arriverà."_s,
         .severity = Severity::warn, .action = u"Chiudi"_s, .pids = {4520}},
        {.kind = FindingKind::forgottenServer, .group = u"Server di sviluppo"_s,
         .text = u"Un server di sviluppo è acceso da 14 ore su :5173. Te ne sei dimenticato?"_s,
         .severity = Severity::warn, .action = u"Chiudi"_s, .pids = {6101, 6120}},
    };
    EXPECT_EQ(test::rows(detect(reading.procs, reading.groups, reading.stats, swapHistory)), expected);
}

TEST(Diagnosis, SwapSamplesAreCutToWholeBytes)
{
    constexpr qint64 GiB = 1073741824;
    // Swap is 2 of 8 GiB, a quarter full, and there are no processes, so growth is the one thing
    // left that can raise a finding.
    const Reading reading{.stats = {.memTotal = 16 * GiB, .swapUsed = 2 * GiB, .swapTotal = 8 * GiB,
                                    .diskFree = 100 * GiB, .diskTotal = 500 * GiB, .cpus = 8, .load = 1},
                          .procs = {},
                          .groups = {Group{.name = u"Xcode"_s, .mem = 3 * GiB, .cpu = 12}}};
    // Cut to whole bytes, the first samples become 0, 0 and GiB, a growth of exactly 1 GiB and so
    // no finding. Uncut, the growth would be GiB + 0.05 and would pass the limit.
    CommandLineCache memory;
    // Growth must exceed 1 GiB: the fractions that would tip it over are dropped first.
    EXPECT_TRUE(diagnose(reading, linuxWords, {0.9, 0.9, GiB + 0.95}, memory).findings.isEmpty());
    // One whole byte over the limit is enough: GiB + 1 - 0.
    const QList<Finding> growing = diagnose(reading, linuxWords, {0, 0, GiB + 1.0}, memory).findings;
    // Stops the test here if the list is empty, as the next line indexes into it.
    ASSERT_EQ(growing.size(), 1);
    EXPECT_EQ(growing[0].kind, FindingKind::swap);
}

TEST(Diagnosis, TheAreasAreRatedAsTheVerdictRatesThem)
{
    constexpr qint64 GiB = 1073741824;
    // The baseline stays within all limits: no swap used, load 1 on 8 processors, 100 of 500 GiB
    // of disk free.
    const Stats calm{.memTotal = 16 * GiB, .swapUsed = 0, .swapTotal = 4 * GiB, .diskFree = 100 * GiB,
                     .diskTotal = 500 * GiB, .cpus = 8, .load = 1};
    // Changes a copy, so one row's figures can't leak into the next.
    const auto with = [&calm](auto change) {
        Stats stats = calm;
        change(stats);
        return stats;
    };
    // Worked figures: load 12.5 on 8 processors is about 1.56 each and rates bad; 60 of 500 GiB
    // free is 12% and rates warn. Swap of 9 GiB fills just 28% of its 32 GiB but exceeds half of
    // the 16 GiB of memory, so it rates bad. Zero processors or a zero disk size must give a calm
    // rating, not a division by zero.
    const struct
    {
        const char *what;
        Stats stats;
        // Areas left out of a row keep their default, which is the calm rating.
        AreaSeverities areas;
    } rows[] = {
        {"calm", calm, {}},
        {"everything at once", with([](Stats &s) { s.swapUsed = 2 * GiB; s.load = 12.5; s.diskFree = 60 * GiB; }),
         {.memory = Severity::warn, .processor = Severity::bad, .disk = Severity::warn}},
        {"swap over half the memory", with([](Stats &s) { s.swapUsed = 9 * GiB; s.swapTotal = 32 * GiB; }),
         {.memory = Severity::bad}},
        {"no processors, no disk", with([](Stats &s) { s.cpus = 0; s.diskTotal = 0; s.diskFree = 0; }), {}},
    };
    for (const auto &row : rows) {
        const AreaSeverities areas = areaSeverities(row.stats);
        EXPECT_EQ(areas, row.areas) << row.what;
        // The verdict names the worst of them.
        EXPECT_EQ(verdict(row.stats, {}, linuxWords).severity, std::max({areas.memory, areas.processor, areas.disk})) << row.what;
    }
}

// Closing runs from the leaves up: the shell 1211 precedes its login 1210, and the agent 1402
// follows the tests, loop and simulator it started. The terminal, 1204, is last. 6900 is the pid
// of Zoradoza itself in this recording.
TEST(Diagnosis, ClosingTheRecordedTerminalEndsEverythingStartedInIt)
{
    const Reading reading = recordedMac();
    const auto terminal = std::find_if(reading.groups.begin(), reading.groups.end(),
                                       [](const Group &g) { return g.name == u"Terminal"_s; });
    ASSERT_NE(terminal, reading.groups.end());
    EXPECT_FALSE(terminal->isProtected());
    // Every shell, the agent and everything it started go before the terminal itself.
    EXPECT_EQ(killList(*terminal, reading.procs, 6900),
              (QList<qint64>{1211, 1210, 4410, 4408, 4520, 5130, 5102, 1402, 1389, 1388, 1204}));
}

} // namespace
