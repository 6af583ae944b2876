#include "app/platform/error.h"
#include "app/reading/parsers/parsers.h"
#include "app/sysdata/diskreport.h"
#include "tests/support/async.h"
#include "tests/support/tools.h"
#include "tests/support/units.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zoradoza;
using zoradoza::test::await;
using zoradoza::test::ToolRoot;

namespace {

using test::GiB;
using test::day;

DiskReport cannedReport()
{
    DiskReport report;
    report.disk = {.free = 150 * GiB, .total = 500 * GiB};
    report.folders = {{QStringLiteral("Cache di npm"), QStringLiteral("/Users/anna/.npm"), 3 * GiB / 2},
                      {QStringLiteral("a\nb"), QStringLiteral("/Users/anna/a\nb"), 0}};
    report.forecast = {.rate = 2.5 * GiB, .days = 60,
                       .text = QStringLiteral("Al ritmo attuale (+2,5 GB al giorno) il disco sarà pieno tra 60 giorni.")};
    report.growth = {{QStringLiteral("Cache di npm"), QStringLiteral("/Users/anna/.npm"), -1.0 * GiB}};
    report.system = {{QStringLiteral("Cache"), QStringLiteral("File temporanei delle app: si ricreano da soli."), {}, 3 * GiB, true},
                     {QStringLiteral("Memoria virtuale"), QStringLiteral("Swap"), {}, 0, false},
                     // none of its folders is on this machine: nothing was measured
                     {QStringLiteral("Aggiornamenti scaricati"), QStringLiteral("Installer"), {}, 0, false, true}};
    report.snapshotsShown = true;
    report.snapshots = {{QStringLiteral("com.apple.TimeMachine.2025-03-14-030405.local")}, {QStringLiteral("com.apple.os.update-AB")}};
    return report;
}

TEST(DiskReport, TextForPeople)
{
    EXPECT_EQ(diskReportText(cannedReport()),
              QStringLiteral("Disco: 150,0 GB liberi su 500,0 GB\n"
                             "\n"
                             "CARTELLE CHE CRESCONO DI NASCOSTO\n"
                             "  Cache di npm: 1,5 GB  (/Users/anna/.npm)\n"
                             "  a?b: 0 MB  (/Users/anna/a?b)\n"
                             "\n"
                             "COSA CRESCE DI PIÙ\n"
                             "Al ritmo attuale (+2,5 GB al giorno) il disco sarà pieno tra 60 giorni.\n"
                             "  Cache di npm: \u22121,0 GB al giorno\n"
                             "\n"
                             "DATI DI SISTEMA\n"
                             "  Cache: almeno 3,0 GB\n"
                             "  Memoria virtuale: 0 MB\n"
                             "  Aggiornamenti scaricati: —\n"
                             "\n"
                             "SNAPSHOT LOCALI\n"
                             "  Time Machine, 14/03/2025 03:04\n"
                             "  Snapshot di un aggiornamento di macOS (gestito da macOS)\n"));

    DiskReport linux = cannedReport();
    linux.snapshotsShown = false;
    linux.snapshots.clear();
    linux.growth.clear();
    const QString text = diskReportText(linux);
    EXPECT_TRUE(text.contains(u"  Le cartelle vengono misurate ogni 6 ore.\n"));
    EXPECT_FALSE(text.contains(u"SNAPSHOT"));

    // No watched folder exists yet: the section says so rather than stand empty.
    DiskReport bare = linux;
    bare.folders.clear();
    EXPECT_TRUE(diskReportText(bare).contains(u"CARTELLE CHE CRESCONO DI NASCOSTO\n"
                                              u"  Nessuna delle cartelle che tengo d'occhio esiste ancora.\n\n"))
        << diskReportText(bare).toStdString();
}

TEST(DiskReport, JsonForScripts)
{
    EXPECT_EQ(diskReportJson(cannedReport()).toJson(),
              QByteArray(R"({"disk":{"free":161061273600,"total":536870912000},)"
                         R"("folders":[{"name":"Cache di npm","path":"/Users/anna/.npm","bytes":1610612736},)"
                         R"({"name":"a\nb","path":"/Users/anna/a\nb","bytes":0}],)"
                         R"("forecast":{"rate":2684354560,"days":60,"text":"Al ritmo attuale (+2,5 GB al giorno) il disco sarà pieno tra 60 giorni."},)"
                         R"("growth":[{"name":"Cache di npm","path":"/Users/anna/.npm","rate":-1073741824}],)"
                         R"("system":[{"title":"Cache","subtitle":"File temporanei delle app: si ricreano da soli.","bytes":3221225472,"partial":true},)"
                         R"({"title":"Memoria virtuale","subtitle":"Swap","bytes":0,"partial":false},)"
                         R"({"title":"Aggiornamenti scaricati","subtitle":"Installer","bytes":null,"partial":false}],)"
                         R"("snapshots":[{"name":"com.apple.TimeMachine.2025-03-14-030405.local","label":"Time Machine, 14/03/2025 03:04","dateArg":"2025-03-14-030405"},)"
                         R"({"name":"com.apple.os.update-AB","label":"Snapshot di un aggiornamento di macOS","dateArg":null}]})"));

    DiskReport empty;
    empty.forecast.text = QStringLiteral("Sto raccogliendo i dati: la previsione arriva dopo qualche ora di utilizzo.");
    EXPECT_TRUE(diskReportJson(empty).toJson().contains(R"("forecast":{"rate":null,"days":null,)"));
}

TEST(DiskReport, DfGivesTheDiskSpace)
{
    const DiskSpace space = parseDf(QStringLiteral(
        "Filesystem   1024-blocks      Used Available Capacity iused ifree %iused  Mounted on\n"
        "/dev/disk3s5   482797652 321234567 150000000    69% 1234 5678 1% /System/Volumes/Data\n"));
    EXPECT_EQ(space.total, 482797652LL * 1024);
    EXPECT_EQ(space.free, 150000000LL * 1024);
    for (const QString &bad : {QString(), QStringLiteral("Filesystem 1024-blocks Used Available\n"), QStringLiteral("/dev/x 12 3\n")})
        EXPECT_THROW(parseDf(bad), Error) << bad.toStdString();
}

TEST(DiskReport, MacPathEndToEndWithSubstituteTools)
{
    QTemporaryDir home;
    const QString h = home.path();
    for (const QString &dir : {QStringLiteral("/Library/Caches"), QStringLiteral("/Downloads"), QStringLiteral("/Projects x"),
                               QStringLiteral("/Applications/Install macOS Sequoia.app")})
        ASSERT_TRUE(QDir().mkpath(h + dir));
    ToolRoot tools;
    tools.add(QStringLiteral("/bin/df"), QStringLiteral("Filesystem 1024-blocks Used Available Capacity Mounted on\n"
                                                       "/dev/disk3s5 1000 400 600 40% /System/Volumes/Data\n"));
    tools.addScript(QStringLiteral("/usr/bin/du"), QStringLiteral("shift; for p in \"$@\"; do echo \"100\t$p\"; done\n"));
    tools.add(QStringLiteral("/usr/bin/tmutil"), QStringLiteral("Snapshots for disk /:\ncom.apple.TimeMachine.2025-03-14-030405.local\n"));
    DiskReportOptions inputs{
        .platform = Platform::Mac,
        .runner = Runner(tools.path()),
        .places = {.user = Places::under(h, Platform::Mac), .applications = h + QStringLiteral("/Applications")},
        .watched = {h + QStringLiteral("/Projects x")},
    };
    addSample(inputs.history, QStringLiteral("__disk_used__"), 0, 100 * GiB);
    addSample(inputs.history, QStringLiteral("__disk_used__"), day, 101 * GiB);
    addSample(inputs.history, h + QStringLiteral("/Downloads"), 0, GiB);
    addSample(inputs.history, h + QStringLiteral("/Downloads"), day, 2 * GiB);
    const History before = inputs.history;

    const DiskReport report = await(makeDiskReport(inputs));
    EXPECT_EQ(report.disk.free, 600 * 1024);
    EXPECT_EQ(report.disk.total, 1000 * 1024);
    const QList<Folder> folders{{QStringLiteral("Cache delle app"), h + QStringLiteral("/Library/Caches"), 100 * 1024},
                                {QStringLiteral("Download"), h + QStringLiteral("/Downloads"), 100 * 1024},
                                {QStringLiteral("Projects x"), h + QStringLiteral("/Projects x"), 100 * 1024, true}};
    EXPECT_EQ(report.folders, folders);
    EXPECT_EQ(report.forecast.days, 0);
    EXPECT_EQ(report.growth, (QList<FolderGrowth>{{QStringLiteral("Download"), h + QStringLiteral("/Downloads"), double(GiB)}}));
    ASSERT_EQ(report.system.size(), 4);
    EXPECT_EQ(report.system[0].bytes, 100 * 1024);
    EXPECT_EQ(report.system[3].bytes, 100 * 1024); // the installer found in Applications
    EXPECT_EQ(report.system[2].bytes, 0);
    EXPECT_EQ(report.snapshots.size(), 1);
    EXPECT_TRUE(report.snapshotsShown);

    // Folders one du each, in order, then one du per category that has a path here.
    const QList<QStringList> calls = tools.calls(QStringLiteral("/usr/bin/du"));
    ASSERT_EQ(calls.size(), 5);
    EXPECT_EQ(calls[0], (QStringList{QStringLiteral("-skx"), h + QStringLiteral("/Library/Caches")}));
    EXPECT_EQ(calls[2], (QStringList{QStringLiteral("-skx"), h + QStringLiteral("/Projects x")}));
    EXPECT_EQ(tools.calls(QStringLiteral("/bin/df")), (QList<QStringList>{{QStringLiteral("-k"), QStringLiteral("/System/Volumes/Data")}}));
    EXPECT_EQ(inputs.history, before);
}

TEST(DiskReport, FailsWhenTheDiskCannotBeRead)
{
    ToolRoot tools;
    tools.add(QStringLiteral("/bin/df"), QStringLiteral("df: /System/Volumes/Data: No such file or directory\n"), 1);
    DiskReportOptions inputs{.platform = Platform::Mac, .runner = Runner(tools.path())};
    EXPECT_THROW(await(makeDiskReport(inputs)), Error);
    inputs.platform = Platform::Linux;
    inputs.places.user = Places::under(QStringLiteral("/no/such/home"), Platform::Linux);
    EXPECT_THROW(await(makeDiskReport(inputs)), Error);
}

} // namespace
