#include "app/screens/overviewtab.h"
#include "app/screens/cputab.h"
#include "app/screens/ramtab.h"
#include "app/reading/verdict.h"
#include "tests/screens/canned.h"

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

using test::GiB;

Reading withStats(Stats stats)
{
    Reading reading;
    reading.stats = stats;
    reading.groups = {Group{.name = QStringLiteral("Xcode"), .mem = 3 * GiB, .cpu = 12}};
    return reading;
}

struct TileCase
{
    const char *what;
    Stats stats;
    bool swapAlarm;
    bool cpuAlarm;
    bool diskAlarm;
};

TEST(OverviewTiles, AlarmRanges)
{
    const Stats base{.memTotal = 16 * GiB, .swapUsed = 1 * GiB, .swapTotal = 4 * GiB,
                     .diskFree = 100 * GiB, .diskTotal = 500 * GiB, .cpus = 8, .load = 4};
    const auto with = [&base](auto change) {
        Stats stats = base;
        change(stats);
        return stats;
    };
    const TileCase cases[] = {
        {"calm", base, false, false, false},
        {"swap over 80 %", with([](Stats &s) { s.swapUsed = qint64(3.3 * GiB); }), true, false, false},
        {"swap at exactly 80 %", with([](Stats &s) { s.swapUsed = 16; s.swapTotal = 20; }), false, false, false},
        {"no swap file at all", with([](Stats &s) { s.swapUsed = 5 * GiB; s.swapTotal = 0; }), false, false, false},
        {"load over 1.5 per core", with([](Stats &s) { s.load = 12.1; }), false, true, false},
        {"load exactly 1.5 per core", with([](Stats &s) { s.load = 12; }), false, false, false},
        // The verdict's rules the ratios alone would miss: swap beyond half the memory is
        // critical however large the swap space; no processor count rates the processor ok.
        {"swap over half the memory", with([](Stats &s) { s.swapUsed = 9 * GiB; s.swapTotal = 32 * GiB; }), true, false, false},
        {"no processor count", with([](Stats &s) { s.cpus = 0; }), false, false, false},
        {"disk under 5 % free", with([](Stats &s) { s.diskFree = 24 * GiB; }), false, false, true},
        {"disk exactly 5 % free", with([](Stats &s) { s.diskFree = 25 * GiB; }), false, false, false},
        {"no disk figures", with([](Stats &s) { s.diskFree = 0; s.diskTotal = 0; }), false, false, false},
        // Where the kernel measures waiting, the tiles alarm with the verdict that judges by it.
        {"work waits for the processor under a low load",
         with([](Stats &s) { s.load = 2; s.pressure.cpu = Stall{.some = 0.62}; }), false, true, false},
        {"a high load with nothing waiting", with([](Stats &s) { s.load = 30; s.pressure.cpu = Stall{.some = 0.01}; }), false, false, false},
        {"work waits for the disk", with([](Stats &s) { s.pressure.io = Stall{.some = 0.51}; }), false, false, true},
        {"memory moves to and from swap", with([](Stats &s) { s.pressure.memory = Stall{}; s.pressure.swapIn = 8e6; }), true, false, false},
    };
    for (const TileCase &c : cases) {
        const QList<TileData> tiles = overviewTiles(withStats(c.stats), areaSeverities(c.stats), {10, 20}, {1, 2});
        ASSERT_EQ(tiles.size(), 3);
        EXPECT_EQ(tiles[0].alarm, c.swapAlarm) << c.what;
        EXPECT_EQ(tiles[1].alarm, c.cpuAlarm) << c.what;
        EXPECT_EQ(tiles[2].alarm, c.diskAlarm) << c.what;
    }
}

TEST(OverviewTiles, Texts)
{
    const Reading reading = withStats({.memTotal = 16 * GiB, .swapUsed = qint64(1.5 * GiB), .swapTotal = 4 * GiB,
                                       .diskFree = qint64(12.4 * GiB), .diskTotal = qint64(494.4 * GiB), .cpus = 10, .load = 3.45});
    const QList<TileData> tiles = overviewTiles(reading, areaSeverities(reading.stats), {12.2, 47.6}, {1 * GiB, 1.5 * GiB});
    EXPECT_EQ(tiles[0].label, QStringLiteral("Swap"));
    EXPECT_EQ(tiles[0].value, QStringLiteral("1,5 GB"));
    EXPECT_EQ(tiles[0].caption, QStringLiteral("su 4,0 GB"));
    EXPECT_EQ(tiles[0].series, (QList<double>{1 * GiB, 1.5 * GiB}));
    EXPECT_EQ(tiles[1].label, QStringLiteral("CPU"));
    EXPECT_EQ(tiles[1].value, QStringLiteral("48%"));
    EXPECT_EQ(tiles[1].caption, QStringLiteral("carico 3,5"));
    EXPECT_EQ(tiles[1].series, (QList<double>{12.2, 47.6}));
    EXPECT_EQ(tiles[2].label, QStringLiteral("Disco libero"));
    EXPECT_EQ(tiles[2].value, QStringLiteral("12,4 GB"));
    EXPECT_EQ(tiles[2].caption, QStringLiteral("su 494,4 GB"));
    EXPECT_FALSE(tiles[2].series.has_value());
}

// A machine with no swap at all has no swap figure: both tabs say so instead of "0 MB su 0 MB".
TEST(SwapTile, NoSwapShowsNoFigure)
{
    const Reading reading = withStats({.memTotal = 16 * GiB, .swapUsed = 0, .swapTotal = 0, .diskFree = 100 * GiB,
                                       .diskTotal = 500 * GiB, .cpus = 8, .load = 1});
    for (const TileData &tile : {overviewTiles(reading, areaSeverities(reading.stats), {}, {0, 0})[0],
                                 ramTiles(reading, areaSeverities(reading.stats), {})[1]}) {
        EXPECT_EQ(tile.label, QStringLiteral("Swap"));
        EXPECT_EQ(tile.value, QStringLiteral("—"));
        EXPECT_EQ(tile.caption, QStringLiteral("nessuno swap"));
        EXPECT_FALSE(tile.alarm);
        // nor a line of zeros
        EXPECT_FALSE(tile.series.has_value());
    }
}

// The tiles show the figure the verdict judged by: how long work waited, where the kernel
// measures it.
TEST(OverviewTiles, WaitingWhereTheKernelMeasuresIt)
{
    Stats stats{.memTotal = 16 * GiB, .diskFree = 100 * GiB, .diskTotal = 500 * GiB, .cpus = 2, .load = 3.45};
    stats.pressure.cpu = Stall{.some = 0.191};
    stats.pressure.io = Stall{.some = 0.514};
    const Reading reading = withStats(stats);
    const QList<TileData> tiles = overviewTiles(reading, areaSeverities(stats), {12.2, 19.0}, {0, 0});
    EXPECT_EQ(tiles[1].caption, QStringLiteral("attesa 19%"));
    EXPECT_FALSE(tiles[1].alarm);
    EXPECT_EQ(tiles[2].value, QStringLiteral("100,0 GB"));
    EXPECT_EQ(tiles[2].caption, QStringLiteral("sovraccarico: attesa 51%"));
    EXPECT_TRUE(tiles[2].alarm);
}

TEST(Overview, ChipNamesTheBottleneck)
{
    EXPECT_EQ(chipText(allWell(macWords)), QStringLiteral("Tutto ok"));
    EXPECT_EQ(chipText({.area = QStringLiteral("memoria"), .severity = Severity::bad}), QStringLiteral("Collo di bottiglia: memoria"));
    EXPECT_EQ(chipText({.area = QStringLiteral("disco"), .severity = Severity::warn}), QStringLiteral("Collo di bottiglia: disco"));
    // The processor's key names no word of the language.
    EXPECT_EQ(chipText({.area = QStringLiteral("cpu"), .severity = Severity::bad}), QStringLiteral("Collo di bottiglia: processore"));
}

TEST(RamTab, AdviceFromAQuarterOfMemory)
{
    const Stats quarter{.memTotal = 16 * GiB, .swapUsed = 4 * GiB, .swapTotal = 8 * GiB};
    EXPECT_EQ(ramAdvice(quarter), (Advice{.text = QStringLiteral("La memoria è in ordine."), .color = color::secondary}));
    Stats over = quarter;
    over.swapUsed += 1;
    EXPECT_EQ(ramAdvice(over).text,
              QStringLiteral("Lo swap è memoria finita su disco: è molto più lenta della RAM. "
                             "Chiudi le app inattive per farla tornare indietro."));
}

TEST(RamTab, Tiles)
{
    Reading reading;
    reading.stats = {.memTotal = 32 * GiB, .swapUsed = qint64(5.5 * GiB), .swapTotal = 6 * GiB};
    reading.groups = {Group{.name = QStringLiteral("Xcode"), .mem = 5 * GiB}, Group{.name = QStringLiteral("Slack"), .mem = GiB / 2}};
    const QList<TileData> tiles = ramTiles(reading, areaSeverities(reading.stats), {1, 2, 3});
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(tiles[0].label, QStringLiteral("Usata dalle app"));
    EXPECT_EQ(tiles[0].value, QStringLiteral("5,5 GB"));
    EXPECT_EQ(tiles[0].caption, QStringLiteral("su 32,0 GB di RAM"));
    EXPECT_FALSE(tiles[0].alarm);
    EXPECT_EQ(tiles[0].series, (QList<double>{1, 2, 3}));
    EXPECT_EQ(tiles[1].label, QStringLiteral("Swap"));
    EXPECT_EQ(tiles[1].caption, QStringLiteral("su 6,0 GB"));
    EXPECT_TRUE(tiles[1].alarm);
    EXPECT_FALSE(tiles[1].series.has_value());
}

TEST(CpuTab, TilesAndOrder)
{
    Reading reading;
    reading.stats = {.cpus = 8, .load = 3.4};
    reading.procs = QList<Proc>(213);
    reading.groups = {Group{.name = QStringLiteral("A"), .cpu = 2}, Group{.name = QStringLiteral("B"), .cpu = 140},
                      Group{.name = QStringLiteral("C"), .cpu = 30}};
    const QList<TileData> tiles = cpuTiles(reading, areaSeverities(reading.stats), {20, 33.3});
    EXPECT_EQ(tiles[0].value, QStringLiteral("33%"));
    EXPECT_EQ(tiles[0].caption, QStringLiteral("carico 3,4 su 8 core"));
    EXPECT_FALSE(tiles[0].alarm);
    EXPECT_EQ(tiles[1].label, QStringLiteral("Processi"));
    EXPECT_EQ(tiles[1].value, QStringLiteral("213"));
    EXPECT_EQ(tiles[1].caption, QStringLiteral("in esecuzione"));

    QStringList order;
    for (const Group &group : byCpu(reading.groups))
        order.append(group.name);
    EXPECT_EQ(order, (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
}

TEST(CpuTab, AdviceNamesStuckApps)
{
    const QList<Group> calm = {Group{.name = QStringLiteral("Java"), .elapsed = 4000, .cpu = 80}};
    EXPECT_EQ(cpuAdvice(calm),
              (Advice{.text = QStringLiteral("Un carico pari al numero di core vuol dire processore pieno, ma senza code."),
                      .color = color::secondary}));
    const QList<Group> stuck = byCpu({Group{.name = QStringLiteral("Java"), .elapsed = 4000, .cpu = 95},
                                      Group{.name = QStringLiteral("Xcode"), .elapsed = 4000, .cpu = 300},
                                      Group{.name = QStringLiteral("PHPUnit (test)"), .elapsed = 2000, .cpu = 99}});
    EXPECT_EQ(cpuAdvice(stuck),
              (Advice{.text = QStringLiteral("PHPUnit (test), Java: CPU al massimo da più di 30 minuti, potrebbe essere bloccato."),
                      .color = color::badText}));
}

} // namespace
} // namespace zoradoza
