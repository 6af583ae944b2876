#include "app/history/foldermonitor.h"
#include "app/sysdata/sysdata.h"
#include "tests/support/async.h"
#include "tests/support/files.h"
#include "tests/support/tools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zoradoza;
using zoradoza::test::await;
using zoradoza::test::ToolRoot;

namespace {

const QString du = QStringLiteral("/usr/bin/du");
const QString tmutil = QStringLiteral("/usr/bin/tmutil");

void makeDirs(const QString &root, const QStringList &relative)
{
    for (const QString &path : relative)
        ASSERT_TRUE(QDir().mkpath(root + path)) << path.toStdString();
}

using test::writeFile;

TEST(Snapshots, ParsesNamesAndLabelsThem)
{
    const QString output = QStringLiteral(
        "Snapshots for disk /:\n"
        "com.apple.TimeMachine.2025-03-14-030405.local\n"
        "  com.apple.TimeMachine.2025-01-02-030405.local  \n"
        "com.apple.os.update-5E0C7C6A9B3F1D2E4A6B8C0D1E2F3A4B5C6D7E8F9A0B1C2D3E4F5A6B7C8D9E0F\n"
        "\n"
        "not.a.snapshot\n"
        "com.apple.TimeMachine.2025-13-40-250000.local");
    const struct
    {
        QString name;
        std::optional<QString> dateArg;
        QString label;
    } rows[] = {
        {QStringLiteral("com.apple.TimeMachine.2025-03-14-030405.local"), QStringLiteral("2025-03-14-030405"),
         QStringLiteral("Time Machine, 14/03/2025 03:04")},
        {QStringLiteral("com.apple.TimeMachine.2025-01-02-030405.local"), QStringLiteral("2025-01-02-030405"),
         QStringLiteral("Time Machine, 02/01/2025 03:04")},
        {QStringLiteral("com.apple.os.update-5E0C7C6A9B3F1D2E4A6B8C0D1E2F3A4B5C6D7E8F9A0B1C2D3E4F5A6B7C8D9E0F"), std::nullopt,
         QStringLiteral("Snapshot di un aggiornamento di macOS")},
        // A date that cannot exist still names the snapshot tmutil knows by it.
        {QStringLiteral("com.apple.TimeMachine.2025-13-40-250000.local"), QStringLiteral("2025-13-40-250000"),
         QStringLiteral("Snapshot di un aggiornamento di macOS")},
    };
    const QList<LocalSnapshot> snapshots = parseSnapshots(output);
    ASSERT_EQ(snapshots.size(), std::size(rows));
    for (qsizetype i = 0; i < snapshots.size(); ++i) {
        EXPECT_EQ(snapshots[i].name, rows[i].name);
        EXPECT_EQ(snapshots[i].dateArg(), rows[i].dateArg) << rows[i].name.toStdString();
        EXPECT_EQ(snapshots[i].label(), rows[i].label) << rows[i].name.toStdString();
    }
    EXPECT_EQ(snapshots[0].date(), QDateTime(QDate(2025, 3, 14), QTime(3, 4)));
    EXPECT_TRUE(parseSnapshots(QStringLiteral("Snapshots for disk /:\n")).isEmpty());
    // Digits of other scripts are not a date tmutil would accept.
    EXPECT_EQ((LocalSnapshot{QStringLiteral("com.apple.TimeMachine.\u0662025-03-14-030405.local")}.dateArg()), std::nullopt);
}

// tmutil's output as people captured it on real Macs (tests/fixtures/tmutil/real/SOURCES): a note
// after a name, "(dataless)", is not part of it, so the snapshot keeps its date and label.
TEST(Snapshots, RealCapturesWithNotesAfterTheNames)
{
    const struct
    {
        const char *file;
        qsizetype count;
        QString first;
        QString firstLabel;
    } rows[] = {
        {"superfile-126.txt", 7, QStringLiteral("com.apple.TimeMachine.2023-09-12-174710.local"),
         QStringLiteral("Time Machine, 12/09/2023 17:47")},
        {"duplicati-6409.txt", 2, QStringLiteral("com.apple.TimeMachine.2025-07-10-054158.local"),
         QStringLiteral("Time Machine, 10/07/2025 05:41")},
        {"askdifferent-115868.txt", 1, QStringLiteral("com.apple.TimeMachine.2017-12-23-090037"),
         QStringLiteral("Time Machine, 23/12/2017 09:00")},
    };
    for (const auto &row : rows) {
        const QList<LocalSnapshot> snapshots = parseSnapshots(test::fixture(QStringLiteral("tmutil/real/") + QString::fromUtf8(row.file)));
        ASSERT_EQ(snapshots.size(), row.count) << row.file;
        EXPECT_EQ(snapshots[0].name, row.first) << row.file;
        EXPECT_EQ(snapshots[0].label(), row.firstLabel) << row.file;
    }
}

TEST(Snapshots, AreListedWithTmutilAndEmptyWhenItCannotRun)
{
    ToolRoot tools;
    tools.add(tmutil, QStringLiteral("Snapshots for disk /:\ncom.apple.TimeMachine.2025-03-14-030405.local\n"), 1);
    const QList<LocalSnapshot> snapshots = await(listSnapshots(Runner(tools.path())));
    EXPECT_EQ(snapshots, (QList<LocalSnapshot>{{QStringLiteral("com.apple.TimeMachine.2025-03-14-030405.local")}}));
    EXPECT_EQ(tools.calls(tmutil), (QList<QStringList>{{QStringLiteral("listlocalsnapshots"), QStringLiteral("/")}}));

    QTemporaryDir empty;
    EXPECT_TRUE(await(listSnapshots(Runner(empty.path()))).isEmpty());
}

TEST(Snapshots, AreDeletedByTheirDateOnly)
{
    ToolRoot tools;
    tools.add(tmutil, QString());
    const LocalSnapshot snapshot{QStringLiteral("com.apple.TimeMachine.2025-01-02-030405.local; rm -rf /")};
    EXPECT_EQ(await(deleteSnapshot(Runner(tools.path()), snapshot)), std::nullopt);
    EXPECT_EQ(tools.calls(tmutil),
              (QList<QStringList>{{QStringLiteral("deletelocalsnapshots"), QStringLiteral("2025-01-02-030405")}}));

    // One macOS keeps for its updates is refused without running anything.
    ToolRoot untouched;
    untouched.add(tmutil, QString());
    EXPECT_EQ(await(deleteSnapshot(Runner(untouched.path()), {QStringLiteral("com.apple.os.update-ABCDEF")})),
              QStringLiteral("Questo snapshot è gestito da macOS e non si può eliminare."));
    EXPECT_TRUE(untouched.calls(tmutil).isEmpty());

    ToolRoot failing;
    failing.addScript(tmutil, QStringLiteral("echo '  Failed to delete local snapshot: Operation not permitted  ' >&2\nexit 1\n"));
    EXPECT_EQ(await(deleteSnapshot(Runner(failing.path()), {QStringLiteral("com.apple.TimeMachine.2025-01-02-030405.local")})),
              QStringLiteral("Failed to delete local snapshot: Operation not permitted"));
}

TEST(Installers, AreTheMacOsInstallersInApplications)
{
    QTemporaryDir applications;
    const QString a = applications.path();
    makeDirs(a, {QStringLiteral("/Install macOS Sequoia.app"), QStringLiteral("/Install Xcode.app"), QStringLiteral("/Safari.app"),
                 QStringLiteral("/Sub/Install macOS Sonoma.app")});
    ASSERT_TRUE(QFile::link(a + QStringLiteral("/Sub/Install macOS Sonoma.app"), a + QStringLiteral("/Install macOS Sonoma.app")));
    QStringList found = findInstallers(a);
    found.sort();
    EXPECT_EQ(found, (QStringList{a + QStringLiteral("/Install macOS Sequoia.app"), a + QStringLiteral("/Install macOS Sonoma.app")}));
    EXPECT_TRUE(findInstallers(a + QStringLiteral("/missing")).isEmpty());
}

TEST(Categories, MacHasTheFourFixedCategories)
{
    const QList<SysCategory> categories =
        macSysCategories(Places::under(QStringLiteral("/Users/anna"), Platform::Mac), {QStringLiteral("/Applications/Install macOS Sequoia.app")});
    const QList<SysCategory> expected{
        {QStringLiteral("Cache"), QStringLiteral("File temporanei delle app: si ricreano da soli."),
         {QStringLiteral("/Users/anna/Library/Caches"), QStringLiteral("/Library/Caches"), QStringLiteral("/System/Library/Caches")}},
        {QStringLiteral("Log e diagnostica"), QStringLiteral("Registri di app e sistema; macOS ruota quelli di sistema."),
         {QStringLiteral("/Users/anna/Library/Logs"), QStringLiteral("/Library/Logs"), QStringLiteral("/private/var/log"),
          QStringLiteral("/private/var/db/diagnostics")}},
        {QStringLiteral("Memoria virtuale"), QStringLiteral("Swap e immagine di stop: dipendono dalla RAM in uso, non si cancellano."),
         {QStringLiteral("/private/var/vm")}},
        {QStringLiteral("Aggiornamenti scaricati"), QStringLiteral("Aggiornamenti di macOS e installer pronti da installare."),
         {QStringLiteral("/Library/Updates"), QStringLiteral("/System/Library/AssetsV2/com_apple_MobileAsset_MacSoftwareUpdate"),
          QStringLiteral("/Applications/Install macOS Sequoia.app")}},
    };
    EXPECT_EQ(categories, expected);
    for (const SysCategory &category : categories) {
        EXPECT_EQ(category.bytes, -1);
        EXPECT_FALSE(category.partial);
    }
}

// A prepared home whose cache folder the tab lists as "Cache delle app" and a watched system log
// folder: the categories leave both out, so the tab does not show their space twice.
TEST(Categories, LinuxLeavesOutWhatTheWatchedFoldersShow)
{
    QTemporaryDir root;
    const QString r = root.path();
    const QString home = r + QStringLiteral("/home/anna");
    makeDirs(r, {QStringLiteral("/home/anna/.cache/pip"), QStringLiteral("/home/anna/Downloads"), QStringLiteral("/var/cache/man"),
                 QStringLiteral("/var/log/journal"), QStringLiteral("/var/crash")});
    const Places user = Places::under(home, Platform::Linux);
    QStringList shown;
    for (const Folder &folder : foldersToMeasure(user, {r + QStringLiteral("/var/log/")}))
        shown.append(folder.path);
    ASSERT_TRUE(shown.contains(home + QStringLiteral("/.cache")));

    const QList<SysCategory> categories
        = systemCategories(Platform::Linux, {.user = user, .shown = shown, .root = r, .swaps = r + QStringLiteral("/none")});
    ASSERT_EQ(categories.size(), 4);
    EXPECT_EQ(categories[0].paths, QStringList{r + QStringLiteral("/var/cache/man")});
    EXPECT_EQ(categories[1].paths, (QStringList{r + QStringLiteral("/var/crash"), r + QStringLiteral("/var/lib/systemd/coredump")}));

    // A folder that only begins like a shown one is still counted.
    const QList<SysCategory> near = systemCategories(
        Platform::Linux, {.user = user, .shown = {home + QStringLiteral("/.cach"), r + QStringLiteral("/var/lo")}, .root = r});
    EXPECT_TRUE(near[0].paths.contains(home + QStringLiteral("/.cache")));
    EXPECT_TRUE(near[1].paths.contains(r + QStringLiteral("/var/log")));
}

TEST(Categories, LinuxCountsNoByteTwice)
{
    QTemporaryDir root;
    const QString r = root.path();
    const QString home = r + QStringLiteral("/home/anna");
    makeDirs(r, {QStringLiteral("/var/cache/apt/archives/partial"), QStringLiteral("/var/cache/fontconfig"),
                 QStringLiteral("/var/cache/man"), QStringLiteral("/var/log/journal"), QStringLiteral("/var/lib/snapd/cache")});
    writeFile(r + QStringLiteral("/var/cache/apt/pkgcache.bin"), "x");
    writeFile(r + QStringLiteral("/swaps"),
              QStringLiteral("Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n"
                             "/swapfile                               file\t\t2097148\t\t0\t\t-2\n"
                             "/dev/nvme0n1p3                          partition\t8388604\t\t0\t\t-3\n"
                             "/mnt/swap\\040space/file                 file\t\t1024\t\t0\t\t-4\n")
                  .toUtf8());
    const SystemPlaces places{.user = Places::under(home, Platform::Linux), .root = r, .swaps = r + QStringLiteral("/swaps")};
    const QList<SysCategory> categories = systemCategories(Platform::Linux, places);
    ASSERT_EQ(categories.size(), 4);
    QStringList titles;
    for (const SysCategory &category : categories)
        titles.append(category.title);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Cache"), QStringLiteral("Log e diagnostica"), QStringLiteral("Memoria virtuale"),
                                   QStringLiteral("Pacchetti scaricati")}));
    EXPECT_EQ(categories[0].paths, (QStringList{home + QStringLiteral("/.cache"), r + QStringLiteral("/var/cache/fontconfig"),
                                                r + QStringLiteral("/var/cache/man"), r + QStringLiteral("/var/cache/apt/pkgcache.bin")}));
    EXPECT_EQ(categories[1].paths, (QStringList{r + QStringLiteral("/var/log"), r + QStringLiteral("/var/crash"),
                                                r + QStringLiteral("/var/lib/systemd/coredump")}));
    EXPECT_EQ(categories[2].paths, (QStringList{QStringLiteral("/swapfile"), QStringLiteral("/mnt/swap space/file")}));
    EXPECT_EQ(categories[3].paths, (QStringList{r + QStringLiteral("/var/cache/apt/archives"), r + QStringLiteral("/var/lib/snapd/cache"),
                                                r + QStringLiteral("/var/lib/flatpak/repo/tmp/cache"),
                                                home + QStringLiteral("/.local/share/flatpak/repo/tmp/cache")}));
    // No path of one category lies inside a path of another.
    for (qsizetype i = 0; i < categories.size(); ++i) {
        for (qsizetype j = 0; j < categories.size(); ++j) {
            if (i == j)
                continue;
            for (const QString &inner : categories[i].paths)
                for (const QString &outer : categories[j].paths)
                    EXPECT_FALSE(inner == outer || inner.startsWith(outer + u'/')) << inner.toStdString() << " in " << outer.toStdString();
        }
    }
    for (const SysCategory &category : categories)
        EXPECT_FALSE(category.subtitle.isEmpty());
}

TEST(MeasureCategory, RunsOneDuOverTheExistingPaths)
{
    QTemporaryDir root;
    const QString r = root.path();
    makeDirs(r, {QStringLiteral("/Library/Caches"), QStringLiteral("/System Caches")});
    writeFile(r + QStringLiteral("/swap file"), "x");
    ASSERT_TRUE(QFile::link(r + QStringLiteral("/nowhere"), r + QStringLiteral("/dangling")));
    const SysCategory category{.title = QStringLiteral("Cache"), .subtitle = QStringLiteral("s"),
                               .paths = {r + QStringLiteral("/Library/Caches"), r + QStringLiteral("/missing"),
                                         r + QStringLiteral("/dangling"), r + QStringLiteral("/System Caches"),
                                         r + QStringLiteral("/swap file")}};

    ToolRoot tools;
    tools.add(du, QStringLiteral("2048\t/a\ndu: /b: Permission denied\n10\t/b\n1\t/c\n"), 1);
    const SysCategory measured = await(measureCategory(Runner(tools.path()), category));
    EXPECT_EQ(tools.calls(du), (QList<QStringList>{{QStringLiteral("-skx"), r + QStringLiteral("/Library/Caches"),
                                                    r + QStringLiteral("/System Caches"), r + QStringLiteral("/swap file")}}));
    EXPECT_EQ(measured.bytes, (2048 + 10 + 1) * 1024);
    EXPECT_TRUE(measured.partial);
    EXPECT_FALSE(measured.missing);
    EXPECT_EQ(measured.paths, category.paths);

    ToolRoot clean;
    clean.add(du, QStringLiteral("5\t/a\n"));
    SysCategory again = measured;
    again = await(measureCategory(Runner(clean.path()), again));
    EXPECT_EQ(again.bytes, 5 * 1024);
    EXPECT_FALSE(again.partial);
}

TEST(MeasureCategory, MissingPathsMeasureZeroWithoutDu)
{
    ToolRoot tools;
    tools.add(du, QStringLiteral("99\t/x\n"));
    const SysCategory measured =
        await(measureCategory(Runner(tools.path()), {.title = QStringLiteral("Memoria virtuale"),
                                                     .paths = {QStringLiteral("/definitely/not/here"), QString()}}));
    EXPECT_EQ(measured.bytes, 0);
    EXPECT_FALSE(measured.partial);
    EXPECT_TRUE(measured.missing);
    EXPECT_TRUE(tools.calls(du).isEmpty());
}

TEST(MeasureCategory, FourCategoriesRunTheirDuAtTheSameTime)
{
    QTemporaryDir root;
    ToolRoot tools;
    // Each du waits (up to five seconds) until four have started, then prints how many it saw.
    tools.addScript(du, QStringLiteral(
        ": > '%1/started.'$$\n"
        "for i in $(seq 50); do [ $(ls '%1' | grep -c '^started') -ge 4 ] && break; sleep 0.1; done\n"
        "echo \"$(ls '%1' | grep -c '^started')\t$2\"\n").arg(root.path()));
    QList<SysCategory> categories;
    for (int i = 0; i < 4; ++i)
        categories.append({.title = QString::number(i), .paths = {root.path()}});
    std::vector<QCoro::Task<SysCategory>> running;
    for (const SysCategory &category : categories)
        running.push_back(measureCategory(Runner(tools.path()), category));
    for (QCoro::Task<SysCategory> &task : running)
        EXPECT_EQ(await(std::move(task)).bytes, 4 * 1024);
    EXPECT_EQ(tools.calls(du).size(), 4);
}

} // namespace
