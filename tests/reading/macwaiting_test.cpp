#include "app/reading/macos/waiting.h"
#include "tests/support/tools.h"

#include <gtest/gtest.h>

using namespace zoradoza;
using namespace Qt::Literals::StringLiterals;

namespace {

// Captures of real Macs (tests/fixtures/macos/pmset/SOURCES.md) and the awkward texts a tool may
// print instead.
TEST(PmsetTherm, GivesTheSpeedLimitAsAShare)
{
    const struct
    {
        const char *what;
        QString text;
        std::optional<double> share;
    } rows[] = {
        {"an Intel Mac at full speed", test::fixture(u"macos/pmset/intel-full-speed.txt"_s), 1.0},
        {"an Intel Mac limited to 35 %", test::fixture(u"macos/pmset/intel-limited.txt"_s), 0.35},
        {"Apple silicon, which records no CPU power status", test::fixture(u"macos/pmset/apple-silicon.txt"_s), std::nullopt},
        {"two notifications: the last one counts",
         u"2020-06-26 12:30:37 +0200 CPU Power notify\n\tCPU_Speed_Limit \t= 100\n"
         "2020-06-26 12:31:40 +0200 CPU Power notify\n\tCPU_Speed_Limit \t= 28\n"_s,
         0.28},
        {"no trailing newline", u"\tCPU_Speed_Limit \t= 90"_s, 0.9},
        {"a limit out of range", u"\tCPU_Speed_Limit \t= 180\n"_s, std::nullopt},
        {"not a number", u"\tCPU_Speed_Limit \t= full\n"_s, std::nullopt},
        {"empty", QString(), std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(parsePmsetTherm(row.text), row.share) << row.what;
}

TEST(MemoryPressureLevel, IsOneTwoOrFour)
{
    const struct
    {
        const char *what;
        QString text;
        std::optional<int> level;
    } rows[] = {
        {"light load on a real Mac", test::fixture(u"macos/memorystatus/normal.txt"_s), 1},
        {"heavy load on a real Mac", test::fixture(u"macos/memorystatus/critical.txt"_s), 4},
        {"warning", u"kern.memorystatus_vm_pressure_level: 2"_s, 2},
        // levels macOS never reports, a missing key, a bare number of `sysctl -n`
        {"3", u"kern.memorystatus_vm_pressure_level: 3\n"_s, std::nullopt},
        {"unknown key", u"sysctl: unknown oid 'kern.memorystatus_vm_pressure_level'\n"_s, std::nullopt},
        {"the whole recorded sysctl of another call", u"17179869184\n10\n{ 6.42 7.13 7.80 }\n"_s, std::nullopt},
        {"empty", QString(), std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(parsePressureLevel(row.text), row.level) << row.what;
}

} // namespace
