#include "app/reading/linux/heat.h"
#include "app/reading/verdict.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

using namespace zoradoza;
using namespace Qt::Literals::StringLiterals;

namespace {

// A writable copy of one of the sysfs trees under tests/fixtures/sys (see SOURCES.md there).
struct SysTree
{
    QTemporaryDir dir;
    QString root = dir.filePath(u"sys"_s);

    explicit SysTree(const char *machine)
    {
        std::filesystem::copy(std::string(ZORADOZA_FIXTURES "/sys/") + machine, root.toStdString(),
                              std::filesystem::copy_options::recursive);
    }

    void write(const QString &relative, const QByteArray &content) const
    {
        QFile file(root + u'/' + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << relative.toStdString();
        file.write(content);
    }
};

// Every processor at work this share of the time.
QList<std::pair<int, double>> allBusy(double share)
{
    return {{0, share}, {1, share}, {2, share}, {3, share}};
}

TEST(SlowingLimit, IsTheLowestPassiveOrHotTripPointSwitchedOn)
{
    const struct
    {
        const char *what;
        QList<std::pair<QString, qint64>> trips;
        std::optional<double> limit;
    } rows[] = {
        {"the ACPI zone of the kernel's example",
         {{u"critical"_s, 100000}, {u"passive"_s, 80000}, {u"active0"_s, 70000}, {u"active1"_s, 60000}}, 80.0},
        {"hot below passive", {{u"passive"_s, 95000}, {u"hot"_s, 90500}}, 90.5},
        {"a package zone before user space set its trip points", {{u"passive"_s, 0}, {u"passive"_s, 0}}, std::nullopt},
        {"only a critical trip point", {{u"critical"_s, 110000}}, std::nullopt},
        {"only fans", {{u"active0"_s, 60000}}, std::nullopt},
        {"none", {}, std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(slowingLimit(row.trips), row.limit) << row.what;
}

TEST(HeatReader, AnIntelLaptopAtItsPassiveTripPoint)
{
    const SysTree tree("intel-laptop");
    HeatReader reader(tree.root);
    // The package zone has no trip point switched on: the ACPI zone and its passive 80 °C count.
    const Heat cool = reader.read({});
    EXPECT_EQ(cool.temperature, 37.0);
    EXPECT_EQ(cool.limit, 80.0);
    EXPECT_EQ(cool.throttled, 0);
    EXPECT_EQ(cool.busySpeed, std::nullopt); // no processor known to be busy yet

    tree.write(u"class/thermal/thermal_zone0/temp"_s, "81000\n");
    const Heat hot = reader.read(allBusy(1.0));
    EXPECT_EQ(hot.temperature, 81.0);
    Stats stats;
    stats.heat = hot;
    EXPECT_EQ(areaSeverities(stats).heat, Severity::bad);
}

TEST(HeatReader, ThrottleCountsRisingSinceThePreviousReading)
{
    const SysTree tree("intel-laptop");
    HeatReader reader(tree.root);
    // Counters that were already high at the first reading are history, not news.
    tree.write(u"devices/system/cpu/cpu1/thermal_throttle/core_throttle_count"_s, "500\n");
    EXPECT_EQ(reader.read({}).throttled, 0);
    EXPECT_EQ(reader.read({}).throttled, 0);

    tree.write(u"devices/system/cpu/cpu1/thermal_throttle/core_throttle_count"_s, "507\n");
    tree.write(u"devices/system/cpu/cpu1/thermal_throttle/package_throttle_count"_s, "3\n");
    tree.write(u"devices/system/cpu/cpu2/thermal_throttle/core_throttle_count"_s, "2\n");
    // The processor that slowed down most often since the last reading.
    EXPECT_EQ(reader.read({}).throttled, 10);
    EXPECT_EQ(reader.read({}).throttled, 0);
}

TEST(HeatReader, TheFrequencyOfTheBusyProcessorsOnly)
{
    const SysTree tree("intel-laptop");
    HeatReader reader(tree.root);
    // 4.1 of 4.7 GHz on every processor: all of them at work counts, idle ones do not.
    EXPECT_NEAR(*reader.read(allBusy(0.95)).busySpeed, 4.1 / 4.7, 1e-9);
    tree.write(u"devices/system/cpu/cpu0/cpufreq/scaling_cur_freq"_s, "1800000\n");
    tree.write(u"devices/system/cpu/cpu1/cpufreq/scaling_cur_freq"_s, "2000000\n");
    tree.write(u"devices/system/cpu/cpu2/cpufreq/scaling_cur_freq"_s, "800000\n");
    const QList<std::pair<int, double>> twoBusy{{0, 0.95}, {1, 0.92}, {2, 0.1}, {3, 0.89}};
    EXPECT_NEAR(*reader.read(twoBusy).busySpeed, (1.8 / 4.7 + 2.0 / 4.7) / 2, 1e-9);
    EXPECT_EQ(reader.read({{2, 0.5}}).busySpeed, std::nullopt);
}

TEST(HeatReader, ARaspberryPiSlowedDownByItsFirmware)
{
    const SysTree tree("raspberry-pi");
    HeatReader reader(tree.root);
    const Heat heat = reader.read(allBusy(1.0));
    // Its only trip point is critical: the temperature says nothing about slowing down, the
    // frequency does.
    EXPECT_EQ(heat.temperature, std::nullopt);
    EXPECT_EQ(heat.throttled, 0);
    EXPECT_NEAR(*heat.busySpeed, 0.4, 1e-9);
    EXPECT_EQ(heatText(heat),
              u"Il processore lavora al 40% della sua frequenza massima. Lascialo raffreddare: libera le prese d'aria e chiudi "
              "quello che lo tiene al massimo."_s);
}

TEST(HeatReader, AMachineWithoutTheFilesHasNoHeat)
{
    const QTemporaryDir empty;
    EXPECT_EQ(HeatReader(empty.path()).read(allBusy(1.0)), Heat{});
    EXPECT_EQ(HeatReader().read(allBusy(1.0)), Heat{});
}

} // namespace
