#include "app/reading/detectors.h"
#include "app/reading/growth.h"
#include "app/reading/grouping.h"
#include "tests/support/printers.h"
#include "tests/support/units.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zoradoza;

namespace {

using test::GiB;

constexpr qint64 hour = 3600;
constexpr qint64 start = 1'765'000'000;

// Hourly samples from `start`, one per value, in GiB.
MemorySeries hourly(std::initializer_list<double> gib, qint64 from = start)
{
    MemorySeries series;
    qint64 t = from;
    for (const double value : gib) {
        series.append({t, static_cast<qint64>(std::llround(value * static_cast<double>(GiB)))});
        t += hour;
    }
    return series;
}

qint64 bytes(double gib)
{
    return static_cast<qint64>(std::llround(gib * static_cast<double>(GiB)));
}

TEST(MemoryGrowth, FiresExactlyAtItsThresholds)
{
    struct Case
    {
        const char *what;
        MemorySeries series;
        qint64 now;
        qint64 current;
        std::optional<Growth> expected;
    };
    const Case cases[] = {
        {"steady: 0,9 to 3,8 GB in 5 hours", hourly({0.9, 1.4, 2.0, 2.6, 3.2}), start + 5 * hour, bytes(3.8),
         Growth{.from = bytes(0.9), .to = bytes(3.8), .span = 5 * hour}},
        {"exactly 3 hours, +50 %, +1 GiB", hourly({2, 2.3, 2.6}), start + 3 * hour, bytes(3),
         Growth{.from = 2 * GiB, .to = 3 * GiB, .span = 3 * hour}},
        {"2 h 59 min", hourly({2, 2.3, 2.6}), start + 3 * hour - 60, bytes(3), std::nullopt},
        {"49 %", hourly({2.2, 2.5, 2.9}), start + 3 * hour, static_cast<qint64>(2.2 * 1.49 * GiB), std::nullopt},
        {"0,99 GiB", hourly({1, 1.3, 1.6}), start + 3 * hour, bytes(1.99), std::nullopt},
        {"one spike at the end of a flat line", hourly({1, 1, 1, 1, 1}), start + 5 * hour, bytes(2.5), std::nullopt},
        {"one spike in the middle, back down now", hourly({1, 1, 3.5, 1, 1}), start + 5 * hour, bytes(1.1),
         std::nullopt},
        {"grew, then a long plateau", hourly({1, 2, 3, 3, 3, 3, 3}), start + 7 * hour, bytes(3), std::nullopt},
        {"slow decline", hourly({4, 3.8, 3.6, 3.4, 3.2}), start + 5 * hour, bytes(3), std::nullopt},
        {"grew, but gave most of it back", hourly({1, 2, 3, 4, 5}), start + 5 * hour, bytes(4), std::nullopt},
        {"no samples", {}, start, bytes(4), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(memoryGrowth(c.series, c.now, c.current), c.expected) << c.what;
}

TEST(MemoryGrowth, AFindingNamesTheAppAndOffersClose)
{
    const QList<Proc> procs{
        {.pid = 10, .ppid = 1, .cpu = 3, .elapsed = 6 * hour, .args = QStringLiteral("/usr/bin/node server.js"),
         .mem = bytes(3.8)},
        {.pid = 20, .ppid = 1, .cpu = 1, .elapsed = 6 * hour, .args = QStringLiteral("/usr/bin/python3 app.py"),
         .mem = bytes(1.1)},
    };
    const QList<Group> groups = groupByApp(procs);
    const AppMemory apps{{QStringLiteral("Node.js"), hourly({0.9, 1.4, 2.0, 2.6, 3.2})},
                         {QStringLiteral("Python"), hourly({1, 1.1, 1.1, 1.1, 1.1})}};
    CommandLineCache memory;
    const QList<Finding> findings = detect(procs, groups, {}, {}, memory, apps, start + 5 * hour);
    ASSERT_EQ(findings.size(), 1);
    const Finding &f = findings.first();
    EXPECT_EQ(f.kind, FindingKind::memoryGrowth);
    EXPECT_EQ(f.text, QStringLiteral("Node.js continua a crescere: da 921 MB a 3,8 GB in 5 ore. "
                                     "Probabilmente perde memoria: riavviare l'app la libera."));
    EXPECT_EQ(f.severity, Severity::warn);
    EXPECT_EQ(f.action, QStringLiteral("Chiudi"));
    EXPECT_EQ(f.pids, QList<qint64>{10});
    ASSERT_TRUE(f.group);
    EXPECT_EQ(f.group->name, QStringLiteral("Node.js"));
    EXPECT_EQ(findingKindName(f.kind), QStringLiteral("memoryGrowth"));
}

TEST(BusyContainer, AContainerKeepingACoreBusyAsLongAsAStuckRun)
{
    const Container busy{.id = QString(64, u'b'), .name = QStringLiteral("busy-worker"),
                         .image = QStringLiteral("busybox:local"), .engine = QStringLiteral("docker")};
    struct Case
    {
        const char *what;
        double cpu;
        qint64 elapsed;
        bool container;
        bool expected;
    };
    const Case cases[] = {
        {"one core for 31 minutes", 100, 1801, true, true},
        {"just under a core", 99.9, 7200, true, false},
        {"exactly the stuck rule's half hour", 180, 1800, true, false},
        {"an app, not a container", 180, 7200, false, false},
    };
    for (const Case &c : cases) {
        const QList<Group> groups{{.name = busy.name, .mem = 1000, .count = 2, .elapsed = c.elapsed, .cpu = c.cpu,
                                   .pids = {200, 201},
                                   .container = c.container ? std::optional(busy) : std::nullopt}};
        const QList<Finding> findings = detect({}, groups, {}, {});
        ASSERT_EQ(findings.size(), c.expected ? 1 : 0) << c.what;
        if (c.expected) {
            EXPECT_EQ(findings[0].kind, FindingKind::busyContainer);
            EXPECT_EQ(findings[0].text, QStringLiteral("Il container busy-worker tiene occupato almeno un core da 30 "
                                                       "minuti. Se non sta lavorando per te, fermalo."));
            EXPECT_EQ(findings[0].severity, Severity::bad);
            EXPECT_EQ(findings[0].action, QStringLiteral("Chiudi"));
            EXPECT_EQ(findings[0].group->container, busy);
        }
    }
}

} // namespace
