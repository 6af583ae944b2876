#include "app/history/foldermonitor.h"
#include "app/platform/services.h"
#include "app/reading/tools.h"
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

TEST(KnownFolders, MacListsTheTableFoldersThatExistInTableOrder)
{
    QTemporaryDir home;
    const QString h = home.path();
    makeDirs(h, {QStringLiteral("/Library/Caches"), QStringLiteral("/Downloads"), QStringLiteral("/.Trash")});
    // A fresh account: no Xcode, Gradle or npm folders; a plain file where a folder would be.
    writeFile(h + QStringLiteral("/.npm"), "not a folder");
    EXPECT_EQ(names(knownFolders(Places::under(h, Platform::Mac))),
              (QStringList{QStringLiteral("Cache delle app"), QStringLiteral("Download"), QStringLiteral("Cestino")}));

    makeDirs(h, {QStringLiteral("/Library/Developer/Xcode/DerivedData"), QStringLiteral("/Library/Developer/CoreSimulator/Devices"),
                 QStringLiteral("/.gradle/caches")});
    QFile::remove(h + QStringLiteral("/.npm"));
    makeDirs(h, {QStringLiteral("/.npm")});
    const QList<Folder> all = knownFolders(Places::under(h, Platform::Mac));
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
    const QHash<QString, QString> environment{{QStringLiteral("HOME"), h},
                                              {QStringLiteral("XDG_CACHE_HOME"), h + QStringLiteral("/xdg cache")},
                                              {QStringLiteral("XDG_DATA_HOME"), h + QStringLiteral("/data")},
                                              {QStringLiteral("XDG_CONFIG_HOME"), h + QStringLiteral("/config")}};
    const auto variable = [&environment](const char *name) { return environment.value(QString::fromLatin1(name)); };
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
    EXPECT_EQ(knownFolders(placesFrom(Platform::Linux, variable)), expected);

    // A download folder the desktop disabled is the home folder itself, which is not listed.
    writeFile(h + QStringLiteral("/config/user-dirs.dirs"), "XDG_DOWNLOAD_DIR=\"$HOME/\"\n");
    EXPECT_FALSE(names(knownFolders(placesFrom(Platform::Linux, variable))).contains(QStringLiteral("Download")));

    // Without user-dirs.dirs the download folder is ~/Downloads; missing folders are left out.
    QTemporaryDir bare;
    makeDirs(bare.path(), {QStringLiteral("/Downloads"), QStringLiteral("/.local/share/Trash")});
    EXPECT_EQ(names(knownFolders(Places::under(bare.path(), Platform::Linux))),
              (QStringList{QStringLiteral("Download"), QStringLiteral("Cestino")}));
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
        {.name = QStringLiteral("Projects"), .path = h + QStringLiteral("/Projects"), .watched = true},
        {.name = QStringLiteral("Downloads"), .path = h + QStringLiteral("/Downloads"), .watched = true},
    };
    EXPECT_EQ(foldersToMeasure(Places::under(h, Platform::Mac), watchedFolders(preferences)), expected);
    EXPECT_EQ(watchedFolders(preferences), stored);

    const QList<Folder> root{{.name = QStringLiteral("/"), .path = QStringLiteral("/"), .watched = true}};
    EXPECT_EQ(foldersToMeasure(Places::under(h + QStringLiteral("/nobody"), Platform::Mac), {QStringLiteral("/")}), root);

    // Taken away, a folder is no longer listed; the others keep their order.
    removeWatchedFolder(preferences, h + QStringLiteral("/Projects"));
    removeWatchedFolder(preferences, h + QStringLiteral("/Never added"));
    EXPECT_EQ(watchedFolders(preferences),
              (QStringList{h + QStringLiteral("/Gone"), h + QStringLiteral("/Downloads"), QStringLiteral("Projects")}));
}

// What a run reported to its owner.
struct RunLog
{
    QList<QList<Folder>> listed;
    QList<std::pair<qsizetype, QList<Folder>>> measured;
};

FolderRunHooks recordingHooks(RunLog &log)
{
    FolderRunHooks hooks;
    hooks.listed = [&log](const QList<Folder> &folders) { log.listed.append(folders); };
    hooks.measured = [&log](const QList<Folder> &folders, qsizetype index) { log.measured.append({index, folders}); };
    return hooks;
}

TEST(MeasureFolders, MeasuresOneFolderAtATimeAndReturnsTheSizes)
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
    QObject owner;
    RunLog log;
    const QList<Folder> measured = await(measureFolders(Runner(tools.path()), folders, &owner, recordingHooks(log)));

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
    // The folder that vanished before its du measures 0.
    EXPECT_EQ(measured, (QList<Folder>{{QStringLiteral("A"), QStringLiteral("/data/a"), 4096},
                                       {QStringLiteral("B"), QStringLiteral("/data/b"), 2048 * 1024},
                                       {QStringLiteral("Gone"), QStringLiteral("/data/gone"), 0}}));
    EXPECT_TRUE(allMeasured(measured));
}

TEST(MeasureFolders, HandsAwkwardPathsToDuAsOneArgument)
{
    ToolRoot tools;
    tools.addScript(du, QStringLiteral("printf '%s' \"$2\" > '%1/seen'; echo $#\n").arg(tools.path()));
    const QString path = QStringLiteral("/data/a b \"c\" 'd'\nline; $(rm -rf x) *");
    EXPECT_EQ(await(diskUsage(Runner(tools.path()), {path})).bytes, 2 * 1024); // du saw exactly two arguments
    QFile seen(tools.path() + QStringLiteral("/seen"));
    ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(seen.readAll()), path);
}

TEST(MeasureFolders, StopsQuietlyWhenTheOwnerGoesAwayOrDuCannotStart)
{
    ToolRoot tools;
    tools.add(du, QStringLiteral("4\t/x\n"));
    auto owner = std::make_unique<QObject>();
    RunLog log;
    FolderRunHooks hooks = recordingHooks(log);
    // The owner goes away while the first du runs.
    hooks.listed = [&owner](const QList<Folder> &) { QTimer::singleShot(0, [&owner] { owner.reset(); }); };
    const QList<Folder> cut = await(measureFolders(
        Runner(tools.path()), {{QStringLiteral("A"), QStringLiteral("/a")}, {QStringLiteral("B"), QStringLiteral("/b")}}, owner.get(), hooks));
    EXPECT_TRUE(log.measured.isEmpty());
    EXPECT_FALSE(allMeasured(cut));

    QTemporaryDir empty;
    QObject alive;
    RunLog noDu;
    const QList<Folder> none
        = await(measureFolders(Runner(empty.path()), {{QStringLiteral("A"), QStringLiteral("/a")}}, &alive, recordingHooks(noDu)));
    EXPECT_EQ(noDu.listed.size(), 1);
    EXPECT_EQ(none, (QList<Folder>{{QStringLiteral("A"), QStringLiteral("/a"), -1}}));
    EXPECT_FALSE(allMeasured(none));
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
    const qint64 bytes = await(diskUsage(Runner(), {folder})).bytes;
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
