#include "app/platform/error.h"
#include "app/reading/tools.h"
#include "tests/support/async.h"
#include "tests/support/tools.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zoradoza;

namespace {

// `du -sk` prints "count<TAB>path" per path; complaints about unreadable folders come between.
TEST(ParseDu, SumsTheCountsThatStartItsLines)
{
    const struct
    {
        QString output;
        qint64 bytes;
    } rows[] = {
        {QStringLiteral("4\t/Users/a/.npm\n"), 4096},
        {QStringLiteral("2048\t/a\n10\t/b\n"), (2048 + 10) * 1024},
        {QStringLiteral("  7 \t/with leading blanks\n"), 7 * 1024},
        {QStringLiteral("2048 /a path with spaces\n"), 2048 * 1024},
        {QStringLiteral("du: /private/var/db/diagnostics: Permission denied\n5\t/x\n"), 5 * 1024},
        {QStringLiteral("\n4\t/x"), 4096},
        {QStringLiteral("7"), 7168},
        {QStringLiteral("0\t/empty\n"), 0},
        {QString(), 0},
        {QStringLiteral("du: /gone: No such file or directory\n"), 0},
        {QStringLiteral("12abc\t/x"), 0},
        {QStringLiteral("-4\t/a\n1\t/b"), 1024},
        {QStringLiteral("99999999999999999999\t/x"), 0},
        // the largest count whose bytes fit, and one past it
        {QStringLiteral("9007199254740991\t/a\n"), 9007199254740991LL * 1024},
        {QStringLiteral("9007199254740992\t/x"), 0},
        {QStringLiteral("9007199254740991\t/a\n1\t/b\n"), 9007199254740991LL * 1024},
    };
    for (const auto &row : rows)
        EXPECT_EQ(parseDu(row.output), row.bytes) << row.output.toStdString();
}

TEST(DiskUsage, AFolderReadInPartIsNotComplete)
{
    const QString du = QStringLiteral("/usr/bin/du");
    test::ToolRoot partial;
    partial.add(du, QStringLiteral("du: /a/locked: Permission denied\n12\t/a\n"), 1);
    const DiskUsage usage = test::await(diskUsage(Runner(partial.path()), {QStringLiteral("/a")}));
    EXPECT_EQ(usage.bytes, 12 * 1024);
    EXPECT_FALSE(usage.complete);
    EXPECT_EQ(partial.calls(du), (QList<QStringList>{{QStringLiteral("-skx"), QStringLiteral("/a")}}));

    QTemporaryDir none;
    EXPECT_THROW(test::await(diskUsage(Runner(none.path()), {QStringLiteral("/a")})), Error);
}

TEST(FileSystemSpace, TellsTheSpaceOrNamesThePath)
{
    QTemporaryDir home;
    const DiskSpace space = fileSystemSpace(home.path());
    EXPECT_GT(space.total, 0);
    EXPECT_LE(space.free, space.total);

    // No path, a missing one, and a file system with no blocks of its own.
    for (const QString &path : QStringList{QString(), home.path() + QStringLiteral("/missing"), QStringLiteral("/proc")}) {
        try {
            fileSystemSpace(path);
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const Error &error) {
            EXPECT_TRUE(error.message().startsWith(path + u':')) << error.message().toStdString();
        }
    }
}

TEST(ListProcesses, WithoutPsItFailsAndWithItCountsStartsBackFromItsEnd)
{
    test::ToolRoot tools;
    tools.add(QStringLiteral("/bin/ps"), QStringLiteral("   42     1   3.5    01:40 /usr/bin/editor\n"));
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QList<Proc> procs = test::await(listProcesses(Runner(tools.path())));
    ASSERT_EQ(procs.size(), 1);
    EXPECT_EQ(procs[0].pid, 42);
    EXPECT_GE(procs[0].started, before - 100 * 1000);
    EXPECT_LE(procs[0].started, QDateTime::currentMSecsSinceEpoch() - 100 * 1000);
    EXPECT_EQ(tools.calls(QStringLiteral("/bin/ps")),
              (QList<QStringList>{{QStringLiteral("-axo"), QStringLiteral("pid=,ppid=,%cpu=,etime=,args=")}}));

    QTemporaryDir none;
    EXPECT_THROW(test::await(listProcesses(Runner(none.path()))), Error);
}

} // namespace
