#include "app/history/foldermonitor.h"
#include "app/platform/services.h"
#include "tests/support/async.h"
#include "tests/support/files.h"
#include "tests/support/tools.h"
#include "tests/support/units.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zoradoza;
using zoradoza::test::await;
using zoradoza::test::ToolRoot;

namespace zoradoza {
void PrintTo(const Folder &folder, std::ostream *os)
{
    *os << '{' << folder.name.toStdString() << ", " << folder.path.toStdString() << ", " << folder.bytes << '}';
}
} // namespace zoradoza

namespace {

using test::GiB;
using test::day;
const QString du = QStringLiteral("/usr/bin/du");

void makeDirs(const QString &root, const QStringList &relative)
{
    for (const QString &path : relative)
        ASSERT_TRUE(QDir().mkpath(root + path)) << path.toStdString();
}

using test::writeFile;

QStringList names(const QList<Folder> &folders)
{
    QStringList result;
    for (const Folder &folder : folders)
        result.append(folder.name);
    return result;
}

// du's summary line is read as a count of 1024-byte blocks; anything else measures 0.
TEST(FolderSize, ReadsTheFirstPieceOfDuOutputAsKibibytes)
{
    const struct
    {
        QString output;
        qint64 bytes;
    } rows[] = {
        {QStringLiteral("4\t/Users/a/.npm\n"), 4096},
        {QStringLiteral("2048 /a path with spaces\n"), 2048 * 1024},
        {QStringLiteral("0\t/empty\n"), 0},
        {QString(), 0},
        {QStringLiteral("du: /gone: No such file or directory\n"), 0},
        {QStringLiteral("\n4\t/x"), 0},
        {QStringLiteral("12abc\t/x"), 0},
        {QStringLiteral("-5\t/x"), 0},
        {QStringLiteral("99999999999999999999\t/x"), 0},
        {QStringLiteral("9007199254740992\t/x"), 0},
        {QStringLiteral("7"), 7168},
    };
    for (const auto &row : rows)
        EXPECT_EQ(parseFolderSize(row.output), row.bytes) << row.output.toStdString();
}

TEST(FolderChooser, TurnsTheAnswerIntoAPath)
{
    const struct
    {
        int exitCode;
        QString output;
        std::optional<QString> path;
    } rows[] = {
        {0, QStringLiteral("/Users/anna/Projects/\n"), QStringLiteral("/Users/anna/Projects")},
        {0, QStringLiteral("  /Users/anna/Projects  \n"), QStringLiteral("/Users/anna/Projects")},
        {0, QStringLiteral("/Volumes/Dati \"nuovi\"/a b/\n"), QStringLiteral("/Volumes/Dati \"nuovi\"/a b")},
        {0, QStringLiteral("/Users/anna//\n"), QStringLiteral("/Users/anna/")},
        {0, QStringLiteral("/\n"), QStringLiteral("/")},
        {1, QStringLiteral("/Users/anna/Projects/\n"), std::nullopt},
        {0, QStringLiteral(" \n"), std::nullopt},
        {0, QString(), std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(chosenFolder(row.exitCode, row.output), row.path) << row.output.toStdString();
}

TEST(FolderChooser, RunsTheOsascriptPromptAndReadsItsAnswer)
{
    ToolRoot tools;
    tools.add(QStringLiteral("/usr/bin/osascript"), QStringLiteral("/Users/anna/Projects/\n"));
    EXPECT_EQ(await(pickFolderWithOsascript(Runner(tools.path()))), QStringLiteral("/Users/anna/Projects"));
    const QList<QStringList> expected{{QStringLiteral("-e"),
        QStringLiteral("POSIX path of (choose folder with prompt \"Scegli una cartella da tenere d'occhio\")")}};
    EXPECT_EQ(tools.calls(QStringLiteral("/usr/bin/osascript")), expected);

    ToolRoot cancelled;
    cancelled.add(QStringLiteral("/usr/bin/osascript"), QStringLiteral("execution error: User canceled. (-128)\n"), 1);
    EXPECT_EQ(await(pickFolderWithOsascript(Runner(cancelled.path()))), std::nullopt);
}

TEST(KnownFolders, MacListsTheTableFoldersThatExistInTableOrder)
{
    QTemporaryDir home;
    const QString h = home.path();
    makeDirs(h, {QStringLiteral("/Library/Caches"), QStringLiteral("/Downloads"), QStringLiteral("/.Trash")});
    // A fresh account: no Xcode, Gradle or npm folders; a plain file where a folder would be.
    writeFile(h + QStringLiteral("/.npm"), "not a folder");
    EXPECT_EQ(names(knownFolders(Platform::Mac, UserFolders::under(h))),
              (QStringList{QStringLiteral("Cache delle app"), QStringLiteral("Download"), QStringLiteral("Cestino")}));

    makeDirs(h, {QStringLiteral("/Library/Developer/Xcode/DerivedData"), QStringLiteral("/Library/Developer/CoreSimulator/Devices"),
                 QStringLiteral("/.gradle/caches")});
    QFile::remove(h + QStringLiteral("/.npm"));
    makeDirs(h, {QStringLiteral("/.npm")});
    const QList<Folder> all = knownFolders(Platform::Mac, UserFolders::under(h));
    const QList<Folder> expected{
        {QStringLiteral("Xcode DerivedData"), h + QStringLiteral("/Library/Developer/Xcode/DerivedData")},
        {QStringLiteral("Simulatori iOS"), h + QStringLiteral("/Library/Developer/CoreSimulator/Devices")},
        {QStringLiteral("Cache di Gradle"), h + QStringLiteral("/.gradle/caches")},
        {QStringLiteral("Cache di npm"), h + QStringLiteral("/.npm")},
        {QStringLiteral("Cache delle app"), h + QStringLiteral("/Library/Caches")},
        {QStringLiteral("Download"), h + QStringLiteral("/Downloads")},
        {QStringLiteral("Cestino"), h + QStringLiteral("/.Trash")},
    };
    EXPECT_EQ(all, expected);
}

TEST(KnownFolders, LinuxFollowsTheXdgFoldersAndTheLocalisedDownloadFolder)
{
    QTemporaryDir home;
    const QString h = home.path();
    const UserFolders user{.home = h, .cacheHome = h + QStringLiteral("/xdg cache"), .dataHome = h + QStringLiteral("/data"),
                           .configHome = h + QStringLiteral("/config")};
    makeDirs(h, {QStringLiteral("/xdg cache"), QStringLiteral("/.npm"), QStringLiteral("/.gradle/caches"),
                 QStringLiteral("/.m2/repository"), QStringLiteral("/.cargo/registry"), QStringLiteral("/go/pkg/mod"),
                 QStringLiteral("/Android/Sdk"), QStringLiteral("/Scaricati"), QStringLiteral("/Downloads"),
                 QStringLiteral("/data/Trash"), QStringLiteral("/.cache")});
    writeFile(h + QStringLiteral("/config/user-dirs.dirs"),
              "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Scrivania\"\nXDG_DOWNLOAD_DIR=\"$HOME/Scaricati\"\n");
    const QList<Folder> expected{
        {QStringLiteral("Cache delle app"), h + QStringLiteral("/xdg cache")},
        {QStringLiteral("Cache di npm"), h + QStringLiteral("/.npm")},
        {QStringLiteral("Cache di Gradle"), h + QStringLiteral("/.gradle/caches")},
        {QStringLiteral("Cache di Maven"), h + QStringLiteral("/.m2/repository")},
        {QStringLiteral("Cache di Cargo"), h + QStringLiteral("/.cargo/registry")},
        {QStringLiteral("Moduli Go"), h + QStringLiteral("/go/pkg/mod")},
        {QStringLiteral("Android SDK"), h + QStringLiteral("/Android/Sdk")},
        {QStringLiteral("Download"), h + QStringLiteral("/Scaricati")},
        {QStringLiteral("Cestino"), h + QStringLiteral("/data/Trash")},
    };
    EXPECT_EQ(knownFolders(Platform::Linux, user), expected);

    // Without user-dirs.dirs the download folder is ~/Downloads; missing folders are left out.
    QTemporaryDir bare;
    makeDirs(bare.path(), {QStringLiteral("/Downloads"), QStringLiteral("/.local/share/Trash")});
    EXPECT_EQ(names(knownFolders(Platform::Linux, UserFolders::under(bare.path()))),
              (QStringList{QStringLiteral("Download"), QStringLiteral("Cestino")}));
}

TEST(KnownFolders, ReadsTheDownloadFolderOfUserDirs)
{
    const QString home = QStringLiteral("/home/anna");
    const struct
    {
        QString text;
        std::optional<QString> folder;
    } rows[] = {
        {QStringLiteral("XDG_DOWNLOAD_DIR=\"$HOME/Scaricati\"\n"), QStringLiteral("/home/anna/Scaricati")},
        {QStringLiteral("  XDG_DOWNLOAD_DIR = \"/srv/download/\"  \n"), QStringLiteral("/srv/download")},
        {QStringLiteral("XDG_DOWNLOAD_DIR=\"$HOME/Dati \\\"vari\\\"\"\n"), QStringLiteral("/home/anna/Dati \"vari\"")},
        {QStringLiteral("XDG_DOWNLOAD_DIR=\"$HOME/a\"\nXDG_DOWNLOAD_DIR=\"$HOME/b\"\n"), QStringLiteral("/home/anna/b")},
        {QStringLiteral("# XDG_DOWNLOAD_DIR=\"$HOME/Vecchi\"\n"), std::nullopt},
        {QStringLiteral("XDG_DOWNLOAD_DIR=\"$HOME/\"\n"), std::nullopt},
        {QStringLiteral("XDG_DOWNLOAD_DIR=\"relative/path\"\n"), std::nullopt},
        {QStringLiteral("XDG_MUSIC_DIR=\"$HOME/Musica\"\n"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(parseDownloadDir(row.text, home), row.folder) << row.text.toStdString();
}

TEST(WatchedFolders, AreAddedOnceAndMeasuredWhenTheyExist)
{
    QTemporaryDir home;
    const QString h = home.path();
    makeDirs(h, {QStringLiteral("/Downloads"), QStringLiteral("/Projects")});
    MemoryPreferences preferences;
    EXPECT_TRUE(watchedFolders(preferences).isEmpty());
    addWatchedFolder(preferences, h + QStringLiteral("/Projects"));
    addWatchedFolder(preferences, h + QStringLiteral("/Gone"));
    addWatchedFolder(preferences, h + QStringLiteral("/Projects"));
    addWatchedFolder(preferences, h + QStringLiteral("/Downloads"));
    addWatchedFolder(preferences, QStringLiteral("Projects"));
    const QStringList stored{h + QStringLiteral("/Projects"), h + QStringLiteral("/Gone"), h + QStringLiteral("/Downloads"),
                             QStringLiteral("Projects")};
    EXPECT_EQ(preferences.value(QStringLiteral("watched")).toStringList(), stored);

    // The missing folder and the relative path are skipped for the run but stay stored; the
    // Downloads folder is listed under both of its names.
    const QList<Folder> expected{
        {QStringLiteral("Download"), h + QStringLiteral("/Downloads")},
        {QStringLiteral("Projects"), h + QStringLiteral("/Projects")},
        {QStringLiteral("Downloads"), h + QStringLiteral("/Downloads")},
    };
    EXPECT_EQ(foldersToMeasure(Platform::Mac, UserFolders::under(h), watchedFolders(preferences)), expected);
    EXPECT_EQ(watchedFolders(preferences), stored);

    const QList<Folder> root{{QStringLiteral("/"), QStringLiteral("/")}};
    EXPECT_EQ(foldersToMeasure(Platform::Mac, UserFolders::under(h + QStringLiteral("/nobody")), {QStringLiteral("/")}), root);
}

// What a run reported to its owner.
struct RunLog
{
    QList<QList<Folder>> listed;
    QList<std::pair<qsizetype, QList<Folder>>> measured;
    int saves = 0;
};

FolderRunHooks recordingHooks(RunLog &log, qint64 now)
{
    FolderRunHooks hooks;
    hooks.listed = [&log](const QList<Folder> &folders) { log.listed.append(folders); };
    hooks.measured = [&log](const QList<Folder> &folders, qsizetype index) { log.measured.append({index, folders}); };
    hooks.save = [&log] { ++log.saves; };
    hooks.now = [now] { return now; };
    return hooks;
}

TEST(MeasureFolders, MeasuresOneFolderAtATimeAndSavesAtTheEnd)
{
    ToolRoot tools;
    // Each du records whether another one was running meanwhile, then prints a size per path.
    tools.addScript(du, QStringLiteral(
        "busy='%1/busy'; [ -e \"$busy\" ] && echo overlap >> '%1/overlaps'; : > \"$busy\"; sleep 0.05\n"
        "case \"$2\" in */a) echo \"4\t$2\";; */b) echo \"2048\t$2\";; *) ;; esac\n"
        "rm -f \"$busy\"\n").arg(tools.path()));
    const QList<Folder> folders{{QStringLiteral("A"), QStringLiteral("/data/a")},
                                {QStringLiteral("B"), QStringLiteral("/data/b")},
                                {QStringLiteral("Gone"), QStringLiteral("/data/gone")}};
    History history;
    QObject owner;
    RunLog log;
    await(measureFolders(Runner(tools.path()), folders, history, &owner, recordingHooks(log, 1000)));

    const QList<QStringList> calls{{QStringLiteral("-skx"), QStringLiteral("/data/a")},
                                   {QStringLiteral("-skx"), QStringLiteral("/data/b")},
                                   {QStringLiteral("-skx"), QStringLiteral("/data/gone")}};
    EXPECT_EQ(tools.calls(du), calls);
    EXPECT_FALSE(QFile::exists(tools.path() + QStringLiteral("/overlaps")));
    ASSERT_EQ(log.listed.size(), 1);
    EXPECT_EQ(log.listed[0], folders);
    ASSERT_EQ(log.measured.size(), 3);
    // Rows fill in one by one: after the first du only the first folder has a size.
    EXPECT_EQ(log.measured[0].first, 0);
    EXPECT_EQ(log.measured[0].second[0].bytes, 4096);
    EXPECT_EQ(log.measured[0].second[1].bytes, -1);
    EXPECT_EQ(log.measured[2].second[2].bytes, 0);
    // The folder that vanished before its du is recorded as 0.
    EXPECT_EQ(history.keys, (QStringList{QStringLiteral("/data/a"), QStringLiteral("/data/b"), QStringLiteral("/data/gone")}));
    EXPECT_EQ(history.series.value(QStringLiteral("/data/a")), (Series{{1000, 4096}}));
    EXPECT_EQ(history.series.value(QStringLiteral("/data/b")), (Series{{1000, 2048 * 1024}}));
    EXPECT_EQ(history.series.value(QStringLiteral("/data/gone")), (Series{{1000, 0}}));
    EXPECT_EQ(log.saves, 1);
}

TEST(MeasureFolders, HandsAwkwardPathsToDuAsOneArgument)
{
    ToolRoot tools;
    tools.addScript(du, QStringLiteral("printf '%s' \"$2\" > '%1/seen'; echo $#\n").arg(tools.path()));
    const QString path = QStringLiteral("/data/a b \"c\" 'd'\nline; $(rm -rf x) *");
    EXPECT_EQ(await(folderSize(Runner(tools.path()), path)), 2 * 1024); // du saw exactly two arguments
    QFile seen(tools.path() + QStringLiteral("/seen"));
    ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(seen.readAll()), path);
}

TEST(MeasureFolders, SameFolderUnderTwoNamesGoesToOneSeries)
{
    ToolRoot tools;
    tools.add(du, QStringLiteral("8\t/home/anna/Downloads\n"));
    const QString path = QStringLiteral("/home/anna/Downloads");
    History history;
    QObject owner;
    RunLog log;
    await(measureFolders(Runner(tools.path()), {{QStringLiteral("Download"), path}, {QStringLiteral("Downloads"), path}},
                         history, &owner, recordingHooks(log, 5000)));
    EXPECT_EQ(history.keys, QStringList{path});
    EXPECT_EQ(history.series.value(path), (Series{{5000, 8192}, {5000, 8192}}));
}

TEST(MeasureFolders, StopsQuietlyWhenTheOwnerGoesAwayOrDuCannotStart)
{
    ToolRoot tools;
    tools.add(du, QStringLiteral("4\t/x\n"));
    History history;
    auto owner = std::make_unique<QObject>();
    RunLog log;
    FolderRunHooks hooks = recordingHooks(log, 1000);
    // The owner goes away while the first du runs.
    hooks.listed = [&owner](const QList<Folder> &) { QTimer::singleShot(0, [&owner] { owner.reset(); }); };
    await(measureFolders(Runner(tools.path()), {{QStringLiteral("A"), QStringLiteral("/a")}, {QStringLiteral("B"), QStringLiteral("/b")}},
                         history, owner.get(), hooks));
    EXPECT_TRUE(log.measured.isEmpty());
    EXPECT_EQ(log.saves, 0);
    EXPECT_TRUE(history.keys.isEmpty());

    QTemporaryDir empty;
    QObject alive;
    RunLog noDu;
    await(measureFolders(Runner(empty.path()), {{QStringLiteral("A"), QStringLiteral("/a")}}, history, &alive,
                         recordingHooks(noDu, 1000)));
    EXPECT_EQ(noDu.listed.size(), 1);
    EXPECT_EQ(noDu.saves, 0);
}

// Real du on a real tree: hard links count once, a sparse file counts what it occupies.
TEST(MeasureFolders, RealDuCountsSpaceReallyOccupied)
{
    if (!QFile::exists(du))
        GTEST_SKIP() << "no du on this machine";
    QTemporaryDir home;
    const QString folder = home.path() + QStringLiteral("/Projects");
    writeFile(folder + QStringLiteral("/data.bin"), QByteArray(512 * 1024, 'x'));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/data.bin"), folder + QStringLiteral("/symlink")));
    ASSERT_EQ(::link(QFile::encodeName(folder + QStringLiteral("/data.bin")).constData(),
                     QFile::encodeName(folder + QStringLiteral("/hardlink.bin")).constData()), 0);
    QFile sparse(folder + QStringLiteral("/sparse.img"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(qint64(1) << 30));
    sparse.close();
    const qint64 bytes = await(folderSize(Runner(), folder));
    EXPECT_GE(bytes, 512 * 1024);
    EXPECT_LT(bytes, 2 * 512 * 1024);
}

TEST(Monitor, ForecastsTheDaysUntilTheDiskIsFull)
{
    const auto diskHistory = [](std::initializer_list<Sample> samples) {
        History history;
        history.keys = {QStringLiteral("__disk_used__")};
        history.series.insert(QStringLiteral("__disk_used__"), Series(samples));
        return history;
    };
    const struct
    {
        History history;
        qint64 free;
        std::optional<qint64> days;
        bool alarm;
        QString text;
    } rows[] = {
        {diskHistory({{0, 100 * GiB}, {day, 100 * GiB + 5 * GiB / 2}}), 150 * GiB, 60, false,
         QStringLiteral("Al ritmo attuale (+2,5 GB al giorno) il disco sarà pieno tra 60 giorni.")},
        {diskHistory({{0, 100 * GiB}, {day, 100 * GiB + 5 * GiB / 2}}), 30 * GiB, 12, true,
         QStringLiteral("Al ritmo attuale (+2,5 GB al giorno) il disco sarà pieno tra 12 giorni.")},
        {diskHistory({{0, 0}, {day, GiB}}), 14 * GiB, 14, false,
         QStringLiteral("Al ritmo attuale (+1,0 GB al giorno) il disco sarà pieno tra 14 giorni.")},
        {diskHistory({{0, 0}, {day, GiB}}), 14 * GiB - 1, 13, true,
         QStringLiteral("Al ritmo attuale (+1,0 GB al giorno) il disco sarà pieno tra 13 giorni.")},
        {diskHistory({{0, 200 * GiB}, {7 * day, 190 * GiB}}), 10 * GiB, std::nullopt, false,
         QStringLiteral("Il disco non sta crescendo.")},
        {diskHistory({{0, 200 * GiB}, {day, 200 * GiB}}), GiB, std::nullopt, false, QStringLiteral("Il disco non sta crescendo.")},
        {diskHistory({{0, 0}, {3599, GiB}}), GiB, std::nullopt, false,
         QStringLiteral("Sto raccogliendo i dati: la previsione arriva dopo qualche ora di utilizzo.")},
        {History{}, GiB, std::nullopt, false,
         QStringLiteral("Sto raccogliendo i dati: la previsione arriva dopo qualche ora di utilizzo.")},
    };
    for (const auto &row : rows) {
        const DiskForecast forecast = diskForecast(row.history, row.free);
        EXPECT_EQ(forecast.text, row.text);
        EXPECT_EQ(forecast.days, row.days) << row.text.toStdString();
        EXPECT_EQ(forecast.alarm, row.alarm) << row.text.toStdString();
    }
}

TEST(Monitor, ListsTheSixFastestGrowingFolders)
{
    History history;
    QList<Folder> folders;
    // Growth per day: 1, 7, -2, 3, 0, 5, 4, 6 (in hundredths of a gibibyte); one folder has no rate.
    const qint64 perDay[] = {1, 7, -2, 3, 0, 5, 4, 6};
    for (int i = 0; i < 8; ++i) {
        const QString path = QStringLiteral("/f%1").arg(i);
        folders.append({QStringLiteral("F%1").arg(i), path});
        addSample(history, path, 0, 50 * GiB);
        addSample(history, path, day, 50 * GiB + perDay[i] * GiB / 100);
    }
    folders.append({QStringLiteral("Nuova"), QStringLiteral("/new")});
    addSample(history, QStringLiteral("/new"), day, GiB);
    const QList<FolderGrowth> growth = growthList(history, folders);
    QStringList order;
    for (const FolderGrowth &row : growth)
        order.append(row.name);
    EXPECT_EQ(order, (QStringList{QStringLiteral("F1"), QStringLiteral("F7"), QStringLiteral("F5"), QStringLiteral("F6"),
                                  QStringLiteral("F3"), QStringLiteral("F0")}));
    EXPECT_DOUBLE_EQ(growth[0].rate, double(7 * GiB / 100));
}

TEST(Monitor, WritesTheGrowthWithItsSign)
{
    const struct
    {
        double rate;
        QString text;
    } rows[] = {
        {2.5 * GiB, QStringLiteral("+2,5 GB al giorno")},
        {0, QStringLiteral("+0 MB al giorno")},
        {-1.0 * GiB, QStringLiteral("\u22121,0 GB al giorno")},
        {-0.01 * GiB, QStringLiteral("\u221210 MB al giorno")},
    };
    for (const auto &row : rows)
        EXPECT_EQ(growthText(row.rate), row.text) << row.rate;
}

// A cleaning that took paths away changes the size of the folders that held them, and of the
// folders inside them.
TEST(Monitor, FoldersTouchingAreTheOnesThatHoldOrLieInsideAPath)
{
    const Folder cache{QStringLiteral("Cache delle app"), QStringLiteral("/home/ada/.cache"), 5 * GiB};
    const Folder downloads{QStringLiteral("Download"), QStringLiteral("/home/ada/Downloads"), GiB};
    const Folder projects{QStringLiteral("Progetti"), QStringLiteral("/home/ada/Progetti/"), GiB};
    const Folder nowhere{QStringLiteral("Senza cartella"), QString(), 0};
    const QList<Folder> folders{cache, downloads, projects, nowhere};
    const struct
    {
        const char *what;
        QStringList paths;
        QList<Folder> touched;
    } rows[] = {
        {"a path inside", {QStringLiteral("/home/ada/.cache/pip")}, {cache}},
        {"the folder itself", {QStringLiteral("/home/ada/Downloads")}, {downloads}},
        {"a trailing slash on either side", {QStringLiteral("/home/ada/Progetti/a/node_modules/"), QStringLiteral("/home/ada/.cache/")},
         {cache, projects}},
        {"a folder holding the watched one", {QStringLiteral("/home/ada")}, {cache, downloads, projects}},
        {"a name that only begins alike", {QStringLiteral("/home/ada/.cachex"), QStringLiteral("/home/ada/Download")}, {}},
        {"a path elsewhere", {QStringLiteral("/tmp/x")}, {}},
        {"an empty path", {QString()}, {}},
        {"no path", {}, {}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(foldersTouching(folders, row.paths), row.touched) << row.what;
}

} // namespace
