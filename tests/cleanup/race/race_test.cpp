#include "tests/cleanup/race/race.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

namespace zoradoza::test {
namespace {

// A fixed seed, so that a failure replays; a longer run with any seed lives in
// bench/cleanup_race.sh.
constexpr quint32 kSeed = 20261216;

TEST(CleanupRace, NothingButTheTickedObjectsEverMoves)
{
    const RaceReport report = runRace({.seed = kSeed, .iterations = 12});
    EXPECT_EQ(report.iterations, 12);
    EXPECT_GT(report.cleaned, 0) << "a race where nothing is cleaned proves nothing";
    EXPECT_GT(report.untouched, 0) << "a race where no change is caught proves nothing";
    EXPECT_TRUE(report.failures.isEmpty()) << report.failures.join(u'\n').toStdString();
}

// Mounts need root and a mount namespace of the race's own, which a process with threads
// cannot take: the race runs as a program of its own that takes one first.
TEST(CleanupRace, MountsInsideOrOnTheWayAreNeverCrossed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a volume inside a candidate needs root (CI runs as root)";
    QProcess race;
    race.start(QStringLiteral(ZORADOZA_CLEANUP_RACE),
               {QStringLiteral("--seed"), QString::number(kSeed), QStringLiteral("--iterations"), QStringLiteral("12"),
                QStringLiteral("--mounts")});
    ASSERT_TRUE(race.waitForFinished(110000));
    const QString out = QString::fromLocal8Bit(race.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(race.readAllStandardError());
    if (race.exitCode() == 77)
        GTEST_SKIP() << "no mount namespace here: " << err.toStdString();
    EXPECT_EQ(race.exitCode(), 0) << out.toStdString() << err.toStdString();
}

} // namespace
} // namespace zoradoza::test
