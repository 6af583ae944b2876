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
        {at(14.9), {}, u"Carico 15 su 10 core. Nessuna app usa molto il processore."_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(verdict(c.stats, c.groups, macWords),
                  (Verdict{.area = u"cpu"_s, .severity = Severity::warn, .title = u"Il processore è sovraccarico"_s,
                           .detail = c.detail}));
    }
}

// Linux counts the processes waiting for the disk in the load: a load with no app at work is
// no busy processor, and the verdict says what waits instead of naming an app at 1 %.
TEST(Verdict, NeverNamesAnAppThatUsesAlmostNothingAsTheBusiest)
{
    Stats stats = calm();
    stats.cpus = 2;
    stats.load = 4.2;
    stats.pressure.waitingForDisk = 3;
    const QList<Group> groups{{.name = u"Firefox"_s, .mem = 2 * GiB, .cpu = 9.9}, {.name = u"fio"_s, .cpu = 1}};
    EXPECT_EQ(verdict(stats, groups, linuxWords).detail,
              u"Carico 4 su 2 core. Nessuna app usa molto il processore. 3 processi aspettano il disco."_s);
    QList<Group> busy = groups;
    busy[0].cpu = 10;
    EXPECT_EQ(verdict(stats, busy, linuxWords).detail, u"Carico 4 su 2 core. Il più impegnato è Firefox."_s);
}

// Where the kernel measures how long work waits (Linux's /proc/pressure), that decides memory,
// processor and the disk's traffic; the load and a full swap no longer do.
TEST(Verdict, WhereTheKernelMeasuresWaitingItDecides)
{
    const auto waiting = [](double cpu, double io, double memory) {
        Stats stats = calm();
        stats.pressure.cpu = Stall{.some = cpu};
        stats.pressure.io = Stall{.some = io};
        stats.pressure.memory = Stall{.some = memory};
        return stats;
    };
    const auto with = [](Stats stats, auto change) {
        change(stats);
        return stats;
    };
    constexpr double MiB = 1048576;
    const struct
    {
        const char *what;
        Stats stats;
        const char16_t *area;
        Severity severity;
    } cases[] = {
        {"nothing waits", waiting(0.01, 0.01, 0), u"ok", Severity::ok},
        {"processor 20 %", waiting(0.2, 0, 0), u"ok", Severity::ok},
        {"processor just above 20 %", waiting(0.201, 0, 0), u"cpu", Severity::warn},
        {"processor 40 %", waiting(0.4, 0, 0), u"cpu", Severity::warn},
        {"processor just above 40 %", waiting(0.401, 0, 0), u"cpu", Severity::bad},
        {"a high load with nothing waiting for the processor", with(waiting(0.05, 0, 0), [](Stats &s) { s.load = 30; }),
         u"ok", Severity::ok},
        {"disk 15 %", waiting(0, 0.15, 0), u"ok", Severity::ok},
        {"disk just above 15 %", waiting(0, 0.151, 0), u"disco", Severity::warn},
        {"disk 30 %", waiting(0, 0.3, 0), u"disco", Severity::warn},
        {"disk just above 30 %", waiting(0, 0.301, 0), u"disco", Severity::bad},
        {"memory 10 %", waiting(0, 0, 0.1), u"ok", Severity::ok},
        {"memory just above 10 %", waiting(0, 0, 0.101), u"memoria", Severity::warn},
        {"memory just above 20 %", waiting(0, 0, 0.201), u"memoria", Severity::bad},
        {"a full swap nothing waits for", with(waiting(0, 0, 0), [](Stats &s) { s.swapUsed = 9 * GiB; s.swapTotal = 10 * GiB; }),
         u"ok", Severity::ok},
        {"paging 1 MiB/s", with(waiting(0, 0, 0), [&](Stats &s) { s.pressure.swapIn = 0.5 * MiB; s.pressure.swapOut = 0.5 * MiB; }),
         u"ok", Severity::ok},
        {"paging above 1 MiB/s", with(waiting(0, 0, 0), [&](Stats &s) { s.pressure.swapOut = 1.01 * MiB; }), u"memoria", Severity::warn},
        {"paging above 4 MiB/s while memory pressure is low",
         with(waiting(0, 0.6, 0.07), [&](Stats &s) { s.pressure.swapIn = 3 * MiB; s.pressure.swapOut = 1.01 * MiB; }), u"memoria",
         Severity::bad},
        // an older kernel: no pressure files, but paging and the load still count
        {"paging without pressure files", with(calm(), [&](Stats &s) { s.pressure.swapIn = 5 * MiB; }), u"memoria", Severity::bad},
        // macOS's own memory pressure level beside the swap rule
        {"macOS level 2", with(calm(), [](Stats &s) { s.pressure.memoryLevel = 2; }), u"memoria", Severity::warn},
        {"macOS level 4", with(calm(), [](Stats &s) { s.pressure.memoryLevel = 4; }), u"memoria", Severity::bad},
        {"macOS level 1", with(calm(), [](Stats &s) { s.pressure.memoryLevel = 1; }), u"ok", Severity::ok},
        // ties: memory, heat, processor, disk traffic, disk space
        {"memory and processor", waiting(0.9, 0, 0.9), u"memoria", Severity::bad},
        {"heat and processor", with(waiting(0.9, 0, 0), [](Stats &s) { s.heat.speedLimit = 0.35; }), u"calore", Severity::bad},
        {"processor and disk traffic as long", waiting(0.9, 0.9, 0), u"cpu", Severity::bad},
        {"processor and disk traffic, the disk longer", waiting(0.25, 0.28, 0), u"disco", Severity::warn},
        {"processor and disk traffic, the processor longer", waiting(0.5, 0.45, 0), u"cpu", Severity::bad},
        {"disk traffic over disk space", with(waiting(0, 0.9, 0), [](Stats &s) { s.diskFree = 1; }), u"disco", Severity::bad},
    };
    const QList<Group> groups{{.name = u"Xcode"_s, .cpu = 50}};
    for (const auto &c : cases) {
        const Verdict v = verdict(c.stats, groups, linuxWords);
        EXPECT_EQ(v.area, QString::fromUtf16(c.area)) << c.what;
        EXPECT_EQ(v.severity, c.severity) << c.what;
    }
    // Disk traffic and disk space share their area, not their headline.
    const Stats both = with(waiting(0, 0.9, 0), [](Stats &s) { s.diskFree = 1; });
    EXPECT_EQ(verdict(both, groups, linuxWords).title, u"Il disco è sovraccarico"_s);
}

TEST(Verdict, NamesTheAppBehindTheWaitingWithItsFigure)
{
    constexpr double MiB = 1048576;
    const auto at = [](auto change) {
        Stats stats = calm();
        stats.pressure.cpu = Stall{};
        stats.pressure.io = Stall{};
        stats.pressure.memory = Stall{};
        change(stats);
        return stats;
    };
    const Group stress{.name = u"stress-ng"_s, .mem = 300 * 1048576, .cpu = 190, .majorFaults = 2400};
    const Group fio{.name = u"fio"_s, .mem = 20 * 1048576, .cpu = 8, .diskRead = 0.2 * MiB, .diskWrite = 12.3 * MiB};
    const Group reader{.name = u"rsync"_s, .mem = 20 * 1048576, .cpu = 8, .diskRead = 45 * MiB, .diskWrite = 4 * MiB};
    const Group firefox{.name = u"Firefox"_s, .mem = 3 * GiB, .cpu = 4, .majorFaults = 9.9, .diskWrite = 0.9 * MiB};
    const struct
    {
        const char *what;
        Stats stats;
        QList<Group> groups;
        Verdict expected;
    } cases[] = {
        {"processor", at([](Stats &s) { s.pressure.cpu->some = 0.62; }), {firefox, stress},
         {.area = u"cpu"_s, .severity = Severity::bad, .title = u"Il processore è sovraccarico"_s,
          .detail = u"I programmi hanno aspettato il processore per il 62% degli ultimi 10 secondi. Il più impegnato è stress-ng."_s}},
        {"processor, an article that elides", at([](Stats &s) { s.pressure.cpu->some = 0.8; }), {stress},
         {.area = u"cpu"_s, .severity = Severity::bad, .title = u"Il processore è sovraccarico"_s,
          .detail = u"I programmi hanno aspettato il processore per l'80% degli ultimi 10 secondi. Il più impegnato è stress-ng."_s}},
        {"disk, a writer", at([](Stats &s) { s.pressure.io->some = 0.51; }), {firefox, fio},
         {.area = u"disco"_s, .severity = Severity::bad, .title = u"Il disco è sovraccarico"_s,
          .detail = u"I programmi hanno aspettato il disco per il 51% degli ultimi 10 secondi. fio scrive 12 MB/s."_s}},
        {"disk, a reader", at([](Stats &s) { s.pressure.io->some = 0.31; }), {firefox, fio, reader},
         {.area = u"disco"_s, .severity = Severity::bad, .title = u"Il disco è sovraccarico"_s,
          .detail = u"I programmi hanno aspettato il disco per il 31% degli ultimi 10 secondi. rsync legge 45 MB/s."_s}},
        {"disk, nobody moving a megabyte a second", at([](Stats &s) { s.pressure.io->some = 0.31; s.pressure.waitingForDisk = 2; }),
         {firefox},
         {.area = u"disco"_s, .severity = Severity::bad, .title = u"Il disco è sovraccarico"_s,
          .detail = u"I programmi hanno aspettato il disco per il 31% degli ultimi 10 secondi. 2 processi aspettano il disco."_s}},
        {"memory, paging", at([&](Stats &s) { s.pressure.swapIn = 5 * MiB; s.pressure.swapOut = 1.2 * MiB; s.pressure.io->some = 0.61; }),
         {firefox, stress},
         {.area = u"memoria"_s, .severity = Severity::bad, .title = u"Il computer è lento perché la RAM è piena"_s,
          .detail = u"La RAM non basta: il sistema sposta 6,2 MB/s di memoria tra la RAM e il disco. Chi aspetta di più è stress-ng."_s}},
        {"memory, waiting without paging, nobody faulting much", at([](Stats &s) { s.pressure.memory->some = 0.25; }), {firefox},
         {.area = u"memoria"_s, .severity = Severity::bad, .title = u"Il computer è lento perché la RAM è piena"_s,
          .detail = u"La RAM non basta: i programmi hanno aspettato la memoria per il 25% degli ultimi 10 secondi."_s}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(verdict(c.stats, c.groups, linuxWords), c.expected) << c.what;
}

TEST(Verdict, HeatSlowsTheMachineDown)
{
    const struct
    {
        const char *what;
        Heat heat;
        Severity severity;
        QString figure;
    } cases[] = {
        {"nothing known", {}, Severity::ok, {}},
        {"below the trip point", {.temperature = 94.9, .limit = 95}, Severity::ok, {}},
        {"at the trip point", {.temperature = 95, .limit = 95}, Severity::bad,
         u"Il processore è a 95 °C, oltre i 95 °C a cui il sistema lo rallenta."_s},
        {"throttled", {.throttled = 12}, Severity::warn, u"Il processore si è rallentato per il calore 12 volte negli ultimi secondi."_s},
        {"busy at half its frequency", {.busySpeed = 0.5}, Severity::ok, {}},
        {"busy below half its frequency", {.busySpeed = 0.45}, Severity::warn, u"Il processore lavora al 45% della sua frequenza massima."_s},
        {"macOS at full speed", {.speedLimit = 1.0}, Severity::ok, {}},
        {"macOS limited a little", {.speedLimit = 0.8}, Severity::warn, u"Il sistema fa andare il processore all'80% della sua velocità."_s},
        {"macOS limited to 60 %", {.speedLimit = 0.6}, Severity::warn, u"Il sistema fa andare il processore al 60% della sua velocità."_s},
        {"macOS limited below 60 %", {.speedLimit = 0.35}, Severity::bad, u"Il sistema fa andare il processore al 35% della sua velocità."_s},
    };
    const QString advice = u" Lascialo raffreddare: libera le prese d'aria e chiudi quello che lo tiene al massimo."_s;
    for (const auto &c : cases) {
        Stats stats = calm();
        stats.heat = c.heat;
        EXPECT_EQ(areaSeverities(stats).heat, c.severity) << c.what;
        EXPECT_EQ(heatText(c.heat), c.figure.isEmpty() ? QString() : c.figure + advice) << c.what;
        if (c.severity != Severity::ok) {
            EXPECT_EQ(verdict(stats, {}, macWords),
                      (Verdict{.area = u"calore"_s, .severity = c.severity, .title = u"Il Mac è rallentato dal calore"_s,
                               .detail = c.figure + advice}))
                << c.what;
        }
    }
}

TEST(Verdict, AnAppsOwnWaitingShownFromATenth)
{
    const struct
    {
        std::optional<AppWaiting> waited;
        QString text;
    } cases[] = {
        {std::nullopt, {}},
        {AppWaiting{.cpu = 0.099, .memory = 0.05, .io = 0}, {}},
        {AppWaiting{.cpu = 0.1, .memory = 0.05, .io = 0}, u"ha aspettato il processore per il 10% degli ultimi 10 s"_s},
        {AppWaiting{.cpu = 0.2, .memory = 0.4, .io = 0.3}, u"ha aspettato la memoria per il 40% degli ultimi 10 s"_s},
        {AppWaiting{.cpu = 0, .memory = 0.05, .io = 0.81}, u"ha aspettato il disco per l'81% degli ultimi 10 s"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(appWaitedText({.name = u"Firefox"_s, .waited = c.waited}), c.text) << c.text.toStdString();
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
