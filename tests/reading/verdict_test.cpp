#include "app/platform/words.h"
#include "app/reading/format.h"
#include "app/reading/grouping.h"
#include "app/reading/verdict.h"
#include "tests/reading/records.h"
#include "tests/support/units.h"

#include <gtest/gtest.h>

using namespace zoradoza;
using namespace Qt::Literals::StringLiterals;

namespace {

using test::GiB;

// A machine with nothing to report: no swap, load 1 per core, half the disk free.
Stats calm()
{
    return {.memTotal = 16 * GiB, .swapUsed = 0, .swapTotal = 0, .diskFree = 500 * GiB, .diskTotal = 1000 * GiB,
            .cpus = 10, .load = 10.0};
}

Group idle(const QString &name, qint64 mem)
{
    return {.name = name, .mem = mem, .count = 1, .elapsed = 7200, .cpu = 0.2, .pids = {1234}};
}

TEST(Verdict, RatesEachAreaAtItsStrictBoundaries)
{
    const struct
    {
        const char *what;
        Stats stats;
        const char16_t *area;
        Severity severity;
    } cases[] = {
        {"nothing to report", calm(), u"ok", Severity::ok},
        {"swap ratio 0.4", {.memTotal = 16 * GiB, .swapUsed = 400, .swapTotal = 1000, .diskFree = 5, .diskTotal = 10, .cpus = 1, .load = 0},
         u"ok", Severity::ok},
        {"swap ratio just above 0.4", {.memTotal = 16 * GiB, .swapUsed = 401, .swapTotal = 1000, .diskFree = 5, .diskTotal = 10, .cpus = 1, .load = 0},
         u"memoria", Severity::warn},
        {"swap ratio 0.8", {.memTotal = 16 * GiB, .swapUsed = 800, .swapTotal = 1000, .diskFree = 5, .diskTotal = 10, .cpus = 1, .load = 0},
         u"memoria", Severity::warn},
        {"swap ratio just above 0.8", {.memTotal = 16 * GiB, .swapUsed = 801, .swapTotal = 1000, .diskFree = 5, .diskTotal = 10, .cpus = 1, .load = 0},
         u"memoria", Severity::bad},
        {"no swap file, swap half the memory", {.memTotal = 16 * GiB, .swapUsed = 8 * GiB, .swapTotal = 0, .diskFree = 5, .diskTotal = 10, .cpus = 1, .load = 0},
         u"ok", Severity::ok},
        {"no swap file, swap above half the memory", {.memTotal = 16 * GiB, .swapUsed = 8 * GiB + 1, .swapTotal = 0, .diskFree = 5, .diskTotal = 10, .cpus = 1, .load = 0},
         u"memoria", Severity::bad},
        {"swap above half the memory, low ratio", {.memTotal = 16 * GiB, .swapUsed = 8 * GiB + 1, .swapTotal = 100 * GiB, .diskFree = 5, .diskTotal = 10, .cpus = 1, .load = 0},
         u"memoria", Severity::bad},
        {"load 1.0 per core", {.memTotal = 1, .swapUsed = 0, .swapTotal = 0, .diskFree = 5, .diskTotal = 10, .cpus = 8, .load = 8.0},
         u"ok", Severity::ok},
        {"load just above 1.0 per core", {.memTotal = 1, .swapUsed = 0, .swapTotal = 0, .diskFree = 5, .diskTotal = 10, .cpus = 8, .load = 8.01},
         u"cpu", Severity::warn},
        {"load 1.5 per core", {.memTotal = 1, .swapUsed = 0, .swapTotal = 0, .diskFree = 5, .diskTotal = 10, .cpus = 8, .load = 12.0},
         u"cpu", Severity::warn},
        {"load just above 1.5 per core", {.memTotal = 1, .swapUsed = 0, .swapTotal = 0, .diskFree = 5, .diskTotal = 10, .cpus = 8, .load = 12.01},
         u"cpu", Severity::bad},
        {"free 0.15", {.memTotal = 1, .swapUsed = 0, .swapTotal = 0, .diskFree = 1500, .diskTotal = 10000, .cpus = 1, .load = 0},
         u"ok", Severity::ok},
        {"free just below 0.15", {.memTotal = 1, .swapUsed = 0, .swapTotal = 0, .diskFree = 1499, .diskTotal = 10000, .cpus = 1, .load = 0},
         u"disco", Severity::warn},
        {"free 0.05", {.memTotal = 1, .swapUsed = 0, .swapTotal = 0, .diskFree = 500, .diskTotal = 10000, .cpus = 1, .load = 0},
         u"disco", Severity::warn},
        {"free just below 0.05", {.memTotal = 1, .swapUsed = 0, .swapTotal = 0, .diskFree = 499, .diskTotal = 10000, .cpus = 1, .load = 0},
         u"disco", Severity::bad},
        // missing figures are no reason for alarm
        {"all zero", {}, u"ok", Severity::ok},
        {"no processor count", {.memTotal = 1, .swapUsed = 0, .swapTotal = 0, .diskFree = 5, .diskTotal = 10, .cpus = 0, .load = 3.0},
         u"ok", Severity::ok},
        {"no disk size", {.memTotal = 1, .swapUsed = 0, .swapTotal = 0, .diskFree = 0, .diskTotal = 0, .cpus = 1, .load = 0},
         u"ok", Severity::ok},
    };
    const QList<Group> groups{{.name = u"Xcode"_s, .cpu = 50}};
    for (const auto &c : cases) {
        const Verdict v = verdict(c.stats, groups, macWords);
        EXPECT_EQ(v.area, QString::fromUtf16(c.area)) << c.what;
        EXPECT_EQ(v.severity, c.severity) << c.what;
    }
}

TEST(Verdict, WorstAreaWinsAndTiesGoMemoryProcessorDisk)
{
    const Stats memWarn{.memTotal = 16 * GiB, .swapUsed = 500, .swapTotal = 1000};
    const struct
    {
        const char *what;
        Stats stats;
        const char16_t *area;
        Severity severity;
    } cases[] = {
        {"memory warn, disk warn", {.memTotal = 16 * GiB, .swapUsed = 500, .swapTotal = 1000, .diskFree = 10, .diskTotal = 100, .cpus = 1, .load = 0},
         u"memoria", Severity::warn},
        {"memory warn, processor bad", {.memTotal = 16 * GiB, .swapUsed = 500, .swapTotal = 1000, .diskFree = 50, .diskTotal = 100, .cpus = 1, .load = 2},
         u"cpu", Severity::bad},
        {"memory bad, processor bad, disk bad", {.memTotal = 16 * GiB, .swapUsed = 900, .swapTotal = 1000, .diskFree = 1, .diskTotal = 100, .cpus = 1, .load = 2},
         u"memoria", Severity::bad},
        {"processor warn, disk warn", {.memTotal = 16 * GiB, .swapUsed = 0, .swapTotal = 0, .diskFree = 10, .diskTotal = 100, .cpus = 1, .load = 1.2},
         u"cpu", Severity::warn},
        {"processor warn, disk bad", {.memTotal = 16 * GiB, .swapUsed = 0, .swapTotal = 0, .diskFree = 1, .diskTotal = 100, .cpus = 1, .load = 1.2},
         u"disco", Severity::bad},
    };
    for (const auto &c : cases) {
        const Verdict v = verdict(c.stats, {{.name = u"Xcode"_s}}, macWords);
        EXPECT_EQ(v.area, QString::fromUtf16(c.area)) << c.what;
        EXPECT_EQ(v.severity, c.severity) << c.what;
    }
    EXPECT_EQ(verdict(memWarn, {}, macWords).severity, Severity::warn);
}

// The titles name the machine of the platform handed in, whatever system runs the program.
TEST(Verdict, TitlesNameTheMachineOfThePlatform)
{
    const struct
    {
        Platform platform;
        QString allWell;
        QString memory;
    } cases[] = {
        {Platform::Mac, u"Il Mac sta bene"_s, u"Il Mac è lento perché la RAM è piena"_s},
        {Platform::Linux, u"Il computer sta bene"_s, u"Il computer è lento perché la RAM è piena"_s},
    };
    Stats full = calm();
    full.swapUsed = 900;
    full.swapTotal = 1000;
    for (const auto &c : cases) {
        const Words &words = wordsOf(c.platform);
        EXPECT_EQ(verdict(calm(), {}, words), (Verdict{.area = u"ok"_s, .severity = Severity::ok, .title = c.allWell,
                                                       .detail = u"Nessun collo di bottiglia in questo momento."_s}));
        EXPECT_EQ(verdict(calm(), {}, words), allWell(words));
        EXPECT_EQ(verdict(full, {}, words).title, c.memory);
    }
}

TEST(Verdict, MemoryNamesUpToTwoIdleDeveloperTools)
{
    Stats stats = calm();
    stats.swapTotal = 10 * GiB;
    stats.swapUsed = 9 * GiB;
    const QString lead = u"9,0 GB stanno su disco al posto della RAM."_s;
    Group busy = idle(u"Java"_s, 6 * GiB);
    busy.cpu = 1.0;
    Group young = idle(u"Python"_s, 6 * GiB);
    young.elapsed = 1800;
    const struct
    {
        const char *what;
        QList<Group> groups;
        QString detail;
    } cases[] = {
        {"no candidate", {{.name = u"Xcode"_s, .mem = 8 * GiB}}, lead},
        {"one candidate", {{.name = u"Xcode"_s, .mem = 8 * GiB}, idle(u"Gradle (build Android)"_s, 3 * GiB)},
         lead + u" Chiudi Gradle (build Android): è inattivo."_s},
        {"two candidates in list order, a third never named",
         {idle(u"Gradle (build Android)"_s, 3 * GiB), idle(u"Kotlin daemon"_s, 2 * GiB), idle(u"Node.js"_s, 2 * GiB)},
         lead + u" Chiudi Gradle (build Android) e Kotlin daemon: sono inattivi."_s},
        {"not closable, busy, young or exactly 1 GiB",
         {idle(u"Xcode"_s, 7 * GiB), idle(u"Claude Code"_s, 7 * GiB), busy, young, idle(u"Ruby"_s, GiB),
          idle(u"Ruby"_s, GiB + 1)},
         lead + u" Chiudi Ruby: è inattivo."_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(verdict(stats, c.groups, macWords),
                  (Verdict{.area = u"memoria"_s, .severity = Severity::bad,
                           .title = u"Il Mac è lento perché la RAM è piena"_s, .detail = c.detail}))
            << c.what;
    }
}

TEST(Verdict, ProcessorNamesTheBusiestGroup)
{
    const auto at = [](double load) {
        Stats stats = calm();
        stats.load = load;
        return stats;
    };
    const QList<Group> groups{{.name = u"Gradle (build Android)"_s, .mem = 4 * GiB, .cpu = 3},
                              {.name = u"Xcode"_s, .mem = 2 * GiB, .cpu = 250},
                              {.name = u"Cursor"_s, .mem = 1 * GiB, .cpu = 250}};
    const struct
    {
        Stats stats;
        QList<Group> groups;
        QString detail;
    } cases[] = {
        {at(14.0), groups, u"Carico 14 su 10 core. Il più impegnato è Xcode."_s},
        {at(13.6), groups, u"Carico 14 su 10 core. Il più impegnato è Xcode."_s},
        {at(14.5), groups, u"Carico 15 su 10 core. Il più impegnato è Xcode."_s},
        // a reading with no group names nobody
        {at(14.9), {}, u"Carico 15 su 10 core."_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(verdict(c.stats, c.groups, macWords),
                  (Verdict{.area = u"cpu"_s, .severity = Severity::warn, .title = u"Il processore è sovraccarico"_s,
                           .detail = c.detail}));
    }
}

TEST(Verdict, DiskGivesFreeAndTotal)
{
    Stats stats = calm();
    stats.diskFree = 13314398617; // 12.4 GiB
    stats.diskTotal = 530875765964;
    EXPECT_EQ(verdict(stats, {}, macWords), (Verdict{.area = u"disco"_s, .severity = Severity::bad,
                                           .title = u"Il disco è quasi pieno"_s,
                                           .detail = u"Restano 12,4 GB liberi su 494,4 GB."_s}));
}

} // namespace
