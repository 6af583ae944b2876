#include "host/diskcommand.h"
#include "tests/support/async.h"
#include "tests/support/tools.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace zoradoza {
namespace {

CommandOutput run(DiskCommandOptions options)
{
    return test::await(diskCommand(std::move(options)));
}

void writeFile(const QString &path, qsizetype size)
{
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'z'));
}

// The real du on a temporary HOME and a temporary system root, JSON for scripts.
TEST(DiskCommand, JsonOnATemporaryLinuxHome)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/du")))
        GTEST_SKIP() << "no du on this machine";
    QTemporaryDir root;
    const QString home = root.path() + QStringLiteral("/home/anna");
    writeFile(home + QStringLiteral("/.cache/thumbnails/a.png"), 300 * 1024);
    writeFile(home + QStringLiteral("/Downloads/big.iso"), 2 * 1024 * 1024);
    writeFile(home + QStringLiteral("/Progetti \"nuovi\"/main.c"), 64 * 1024);
    writeFile(root.path() + QStringLiteral("/var/log/syslog"), 128 * 1024);
    writeFile(root.path() + QStringLiteral("/var/cache/apt/archives/x.deb"), 512 * 1024);
    QDir().mkpath(home + QStringLiteral("/.local/share/Trash"));
    const QString history = root.path() + QStringLiteral("/history.json");
    {
        QFile file(history);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(R"({"__disk_used__":[[0,1000],[86400,2000]],"%1/Downloads":[[0,0],[43200,1048576]]})")
                       .arg(home)
                       .toUtf8());
    }
    const QByteArray before = [&] {
        QFile file(history);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    const CommandOutput result = run({
        .json = true,
        .platform = Platform::Linux,
        .places = {.user = Places::under(home, Platform::Linux), .root = root.path(), .swaps = root.path() + QStringLiteral("/swaps")},
        .historyFile = history,
        .watched = [&] { return QStringList{home + QStringLiteral("/Progetti \"nuovi\""), home + QStringLiteral("/sparita")}; },
    });
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.isEmpty());
    const QJsonObject json = QJsonDocument::fromJson(result.out).object();
    EXPECT_EQ(json.keys(), (QStringList{QStringLiteral("disk"), QStringLiteral("folders"), QStringLiteral("forecast"),
                                        QStringLiteral("growth"), QStringLiteral("snapshots"), QStringLiteral("system")}));
    EXPECT_GT(json[u"disk"][u"total"].toInteger(), 0);

    const QJsonArray folders = json[u"folders"].toArray();
    QStringList names;
    for (const QJsonValue &folder : folders)
        names.append(folder[u"name"].toString());
    EXPECT_EQ(names, (QStringList{QStringLiteral("Cache delle app"), QStringLiteral("Download"), QStringLiteral("Cestino"),
                                  QStringLiteral("Progetti \"nuovi\"")}));
    EXPECT_GE(folders[1][u"bytes"].toInteger(), 2 * 1024 * 1024);
    EXPECT_LT(folders[1][u"bytes"].toInteger(), 3 * 1024 * 1024);
    EXPECT_EQ(folders[3][u"path"].toString(), home + QStringLiteral("/Progetti \"nuovi\""));

    const QJsonObject forecast = json[u"forecast"].toObject();
    EXPECT_EQ(forecast[u"rate"].toDouble(), 1000.0);
    EXPECT_FALSE(forecast[u"days"].isNull());
    const QJsonArray growth = json[u"growth"].toArray();
    ASSERT_EQ(growth.size(), 1);
    EXPECT_EQ(growth[0][u"name"].toString(), QStringLiteral("Download"));
    EXPECT_EQ(growth[0][u"rate"].toDouble(), 2.0 * 1048576);

    const QJsonArray system = json[u"system"].toArray();
    ASSERT_EQ(system.size(), 4);
    EXPECT_EQ(system[3][u"title"].toString(), QStringLiteral("Pacchetti scaricati"));
    EXPECT_GE(system[3][u"bytes"].toInteger(), 512 * 1024);
    EXPECT_GE(system[1][u"bytes"].toInteger(), 128 * 1024);
    EXPECT_EQ(system[2][u"bytes"].toInteger(), 0);
    // The app caches are shown as a folder above, so the system's caches do not count them again.
    EXPECT_GE(folders[0][u"bytes"].toInteger(), 300 * 1024);
    EXPECT_EQ(system[0][u"title"].toString(), QStringLiteral("Cache"));
    EXPECT_EQ(system[0][u"bytes"].toInteger(), 0);
    EXPECT_TRUE(json[u"snapshots"].toArray().isEmpty());

    // The command reads the history and never writes it.
    QFile after(history);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
}

TEST(DiskCommand, TextOnTheMacPathAndAFailedDisk)
{
    QTemporaryDir home;
    QDir().mkpath(home.path() + QStringLiteral("/Downloads"));
    test::ToolRoot tools;
    tools.add(QStringLiteral("/bin/df"), QStringLiteral("Filesystem 1024-blocks Used Available Capacity Mounted on\n"
                                                       "/dev/disk3s5 524288000 367001600 157286400 70% /System/Volumes/Data\n"));
    tools.add(QStringLiteral("/usr/bin/du"), QStringLiteral("1048576\t/x\n"));
    tools.add(QStringLiteral("/usr/bin/tmutil"), QStringLiteral("Snapshots for disk /:\ncom.apple.TimeMachine.2025-01-02-030405.local\n"));
    DiskCommandOptions options{
        .platform = Platform::Mac,
        .toolRoot = tools.path(),
        .places = {.user = Places::under(home.path(), Platform::Mac), .applications = home.path() + QStringLiteral("/Applications")},
        .historyFile = home.path() + QStringLiteral("/none.json"),
        .watched = [] { return QStringList{}; },
    };
    const CommandOutput result = run(options);
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(QString::fromUtf8(result.out),
              QStringLiteral("Disco: 150,0 GB liberi su 500,0 GB\n"
                             "\n"
                             "CARTELLE CHE CRESCONO DI NASCOSTO\n"
                             "  Download: 1,0 GB  (%1/Downloads)\n"
                             "\n"
                             "COSA CRESCE DI PIÙ\n"
                             "Sto raccogliendo i dati: la previsione arriva dopo qualche ora di utilizzo.\n"
                             "  Le cartelle vengono misurate ogni 6 ore.\n"
                             "\n"
                             "DATI DI SISTEMA\n"
                             "  Cache: —\n"
                             "  Log e diagnostica: —\n"
                             "  Memoria virtuale: —\n"
                             "  Aggiornamenti scaricati: —\n"
                             "\n"
                             "SNAPSHOT LOCALI\n"
                             "  Time Machine, 02/01/2025 03:04\n")
                  .arg(home.path()));

    QTemporaryDir noTools;
    options.toolRoot = noTools.path();
    const CommandOutput failed = run(options);
    EXPECT_EQ(failed.status, 3);
    EXPECT_TRUE(failed.out.isEmpty());
    EXPECT_TRUE(failed.err.startsWith("Zoradoza: disco non leggibile: /bin/df"));
    EXPECT_EQ(failed.err.count('\n'), 1);
}

} // namespace
} // namespace zoradoza
