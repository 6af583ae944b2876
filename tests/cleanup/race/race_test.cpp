#include "tests/cleanup/race/race.h"
#include "tests/support/isolated.h"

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

// The race program run by `command` (a wrapper first, if any) with the test's seed.
struct RaceRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

RaceRun runRaceProgram(QStringList command, const QStringList &extra = {})
{
    command += {QStringLiteral(ZORADOZA_CLEANUP_RACE), QStringLiteral("--seed"), QString::number(kSeed),
                QStringLiteral("--iterations"), QStringLiteral("12")};
    command += extra;
    QProcess race;
    race.start(command.first(), command.mid(1));
    if (!race.waitForFinished(110000))
        return {};
    return {race.exitCode(), QString::fromLocal8Bit(race.readAllStandardOutput()), QString::fromLocal8Bit(race.readAllStandardError())};
}

// Mounts need root and a mount namespace of the race's own, which a process with threads
// cannot take: the race runs as a program of its own that takes one first. Its homes are on
// an ext4 disk with 128-byte inodes, where a removed folder's number goes to the next one.
TEST(CleanupRace, MountsInsideOrOnTheWayAreNeverCrossed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a volume inside a candidate needs root (CI runs as root)";
    const RaceRun race = runRaceProgram({}, {QStringLiteral("--mounts")});
    if (race.exitCode == 77)
        GTEST_SKIP() << "no mount namespace here: " << race.err.toStdString();
    EXPECT_EQ(race.exitCode, 0) << race.out.toStdString() << race.err.toStdString();
    if (!race.out.contains(QStringLiteral("on an ext4 disk with 128-byte inodes")))
        GTEST_SKIP() << "the race ran, but not on an old ext4 disk: " << race.out.toStdString();
}

// Root reads every folder: run as a user, the race's closed folders are closed to the
// cleaning too.
TEST(CleanupRace, AsAUserClosedFoldersAreNeverCrossed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the race above already runs as a user";
    const RaceRun race = runRaceProgram(test::asNobody());
    EXPECT_EQ(race.exitCode, 0) << race.out.toStdString() << race.err.toStdString();
}

} // namespace
} // namespace zoradoza::test
