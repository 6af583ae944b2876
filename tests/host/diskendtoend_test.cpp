#include "app/history/history.h"
#include "tests/host/program.h"
#include "tests/support/tools.h"
#include "tests/support/units.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

using test::Outcome;
using test::runProgram;

using test::GiB;

// `Zoradoza disk` as a user runs it, in a home of its own: its folders, its preferences and its
// history all below a temporary folder.
struct DiskProgram : ::testing::Test
{
    QTemporaryDir root;
    QString home = root.filePath(QStringLiteral("home"));
    QString config = root.filePath(QStringLiteral("config"));
    QString data = root.filePath(QStringLiteral("data"));
    QString history = data + QStringLiteral("/Zoradoza/history.json");

    DiskProgram() { QDir().mkpath(home); }

    void makeFolder(const QString &relative, qsizetype bytes = 0)
    {
        const QString folder = home + u'/' + relative;
        ASSERT_TRUE(QDir().mkpath(folder));
        if (bytes > 0) {
            QFile file(folder + QStringLiteral("/contenuto"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(bytes, 'z'));
        }
    }

    // The folders the user added, where the app's preferences keep them.
    void watch(const QStringList &paths)
    {
        QSettings settings(config + QStringLiteral("/Zoradoza/Zoradoza.conf"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("watched"), paths);
    }

    void writeHistory(const History &stored) { saveHistory(stored, history); }

    QByteArray historyBytes() const
    {
        QFile file(history);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    Outcome run(const QStringList &args, const QString &homeFolder) const
    {
        QProcessEnvironment environment = test::programEnvironment();
        environment.insert(QStringLiteral("HOME"), homeFolder);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), homeFolder + QStringLiteral("/.cache"));
        environment.remove(QStringLiteral("XDG_DOWNLOAD_DIR"));
        return runProgram(QStringList{QStringLiteral("disk")} + args, environment);
    }
    Outcome run(const QStringList &args) const { return run(args, home); }
};

// The recorded Mac through substitute tools: every line of the text as specified, and the same
// figures in JSON.
TEST_F(DiskProgram, TheMacPathPrintsTheTabAsTextAndJson)
{
    makeFolder(QStringLiteral("Library/Caches"));
    makeFolder(QStringLiteral("Downloads"));
    makeFolder(QStringLiteral("Progetti \"nuovi\""));
    watch({home + QStringLiteral("/Progetti \"nuovi\""), home + QStringLiteral("/sparita")});
    History stored;
    for (const auto &[key, first, last] : {std::tuple{QStringLiteral("__disk_used__"), 300 * GiB, 302 * GiB},
                                           {home + QStringLiteral("/Downloads"), 10 * GiB, 9 * GiB},
                                           {home + QStringLiteral("/Library/Caches"), GiB, 2 * GiB}}) {
        addSample(stored, key, 1765000000, first);
        addSample(stored, key, 1765000000 + 86400, last);
    }
    writeHistory(stored);
    const QByteArray before = historyBytes();

    test::ToolRoot tools;
    tools.add(QStringLiteral("/bin/df"), QStringLiteral("Filesystem 1024-blocks Used Available Capacity Mounted on\n"
                                                       "/dev/disk3s5 524288000 492830720 20971520 95% /System/Volumes/Data\n"));
    tools.addScript(QStringLiteral("/usr/bin/du"), QStringLiteral("shift; for p in \"$@\"; do case \"$p\" in\n"
                                                                  "  */Library/Caches) echo \"2097152\t$p\";;\n"
                                                                  "  */Downloads) echo \"9437184\t$p\";;\n"
                                                                  "  *) echo \"1024\t$p\";;\n"
                                                                  "esac; done\n"));
    tools.add(QStringLiteral("/usr/bin/tmutil"), QStringLiteral("Snapshots for disk /:\n"
                                                                "com.apple.TimeMachine.2025-03-14-030405.local\n"
                                                                "com.apple.os.update-8F2A61C0E4B6\n"));
    const QStringList mac{QStringLiteral("--platform"), QStringLiteral("macos"), QStringLiteral("--tool-root"), tools.path()};

    const Outcome text = run(mac);
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    EXPECT_TRUE(text.err.isEmpty()) << text.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(text.out),
              QStringLiteral("Disco: 20,0 GB liberi su 500,0 GB\n"
                             "\n"
                             "CARTELLE CHE CRESCONO DI NASCOSTO\n"
                             "  Cache delle app: 2,0 GB  (%1/Library/Caches)\n"
                             "  Download: 9,0 GB  (%1/Downloads)\n"
                             "  Progetti \"nuovi\": 1 MB  (%1/Progetti \"nuovi\")\n"
                             "\n"
                             "COSA CRESCE DI PIÙ\n"
                             "Al ritmo attuale (+2,0 GB al giorno) il disco sarà pieno tra 10 giorni.\n"
                             "  Cache delle app: +1,0 GB al giorno\n"
                             "  Download: \u22121,0 GB al giorno\n"
                             "\n"
                             "DATI DI SISTEMA\n"
                             "  Cache: 2,0 GB\n"
                             "  Log e diagnostica: —\n"
                             "  Memoria virtuale: —\n"
                             "  Aggiornamenti scaricati: —\n"
                             "\n"
                             "SNAPSHOT LOCALI\n"
                             "  Time Machine, 14/03/2025 03:04\n"
                             "  Snapshot di un aggiornamento di macOS (gestito da macOS)\n")
                  .arg(home))
        << text.out.toStdString();

    const Outcome json = run(mac + QStringList{QStringLiteral("--json")});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(json.out).object();
    EXPECT_EQ(report[u"disk"].toObject(), (QJsonObject{{u"free"_qs, 20 * GiB}, {u"total"_qs, 500 * GiB}}));
    const QJsonArray folders = report[u"folders"].toArray();
    ASSERT_EQ(folders.size(), 3);
    EXPECT_EQ(folders[2].toObject(), (QJsonObject{{u"name"_qs, u"Progetti \"nuovi\""_qs},
                                                  {u"path"_qs, QString(home + QStringLiteral("/Progetti \"nuovi\""))},
                                                  {u"bytes"_qs, qint64(1024 * 1024)}}));
    EXPECT_EQ(report[u"forecast"].toObject(),
              (QJsonObject{{u"rate"_qs, 2.0 * GiB}, {u"days"_qs, 10},
                           {u"text"_qs, u"Al ritmo attuale (+2,0 GB al giorno) il disco sarà pieno tra 10 giorni."_qs}}));
    EXPECT_EQ(report[u"growth"].toArray()[1].toObject()[u"rate"].toDouble(), -1.0 * GiB);
    EXPECT_EQ(report[u"system"].toArray().size(), 4);
    EXPECT_EQ(report[u"snapshots"].toArray(),
              (QJsonArray{QJsonObject{{u"name"_qs, u"com.apple.TimeMachine.2025-03-14-030405.local"_qs},
                                      {u"label"_qs, u"Time Machine, 14/03/2025 03:04"_qs},
                                      {u"dateArg"_qs, u"2025-03-14-030405"_qs}},
                          QJsonObject{{u"name"_qs, u"com.apple.os.update-8F2A61C0E4B6"_qs},
                                      {u"label"_qs, u"Snapshot di un aggiornamento di macOS"_qs},
                                      {u"dateArg"_qs, QJsonValue::Null}}}));
    // The running app owns the history: the command only reads it.
    EXPECT_EQ(historyBytes(), before);
}

// This machine, with the real du over a home of known sizes.
TEST_F(DiskProgram, ThisMachineMeasuresTheFoldersOfTheHome)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/du")))
        GTEST_SKIP() << "no du on this machine";
    makeFolder(QStringLiteral(".cache"), 256 * 1024);
    makeFolder(QStringLiteral("Downloads"), 3 * 1024 * 1024);
    makeFolder(QStringLiteral("Progetti"), 64 * 1024);
    watch({home + QStringLiteral("/Progetti")});

    const Outcome json = run({QStringLiteral("--json"), QStringLiteral("--platform"), QStringLiteral("linux")});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(json.out).object();
    EXPECT_GT(report[u"disk"][u"total"].toInteger(), 0);
    QStringList names;
    QList<qint64> sizes;
    for (const QJsonValue &folder : report[u"folders"].toArray()) {
        names.append(folder[u"name"].toString());
        sizes.append(folder[u"bytes"].toInteger());
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Cache delle app"), QStringLiteral("Download"), QStringLiteral("Progetti")}));
    ASSERT_EQ(sizes.size(), 3);
    // du counts blocks: at least the bytes written, and not much more.
    for (const auto &[size, written] : {std::pair{sizes[0], 256 * 1024}, {sizes[1], 3 * 1024 * 1024}, {sizes[2], 64 * 1024}}) {
        EXPECT_GE(size, written);
        EXPECT_LT(size, written + 256 * 1024);
    }
    EXPECT_TRUE(report[u"forecast"][u"rate"].isNull());
    QStringList titles;
    for (const QJsonValue &category : report[u"system"].toArray())
        titles.append(category[u"title"].toString());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Cache"), QStringLiteral("Log e diagnostica"), QStringLiteral("Memoria virtuale"),
                                   QStringLiteral("Pacchetti scaricati")}));
    EXPECT_TRUE(report[u"snapshots"].toArray().isEmpty());
    EXPECT_FALSE(QFile::exists(history));

    const Outcome text = run({QStringLiteral("--platform"), QStringLiteral("linux")});
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.startsWith("Disco: ")) << text.out.toStdString();
    // An empty folder still takes its own block: small, never "0 MB".
    EXPECT_TRUE(QString::fromUtf8(text.out).contains(u"\n  Progetti: < 1 MB  (" % home % u"/Progetti)\n")) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("\nDATI DI SISTEMA\n  Cache: "));
    EXPECT_FALSE(text.out.contains("SNAPSHOT"));
}

// A disk that cannot be read: nothing on the output, one line on the error stream, status 3.
TEST_F(DiskProgram, AnUnreadableDiskEndsWithThreeAndOneLine)
{
    struct Case
    {
        QStringList args;
        QString home;
        QByteArray names;
    };
    const Case cases[] = {
        {{QStringLiteral("--platform"), QStringLiteral("macos"), QStringLiteral("--tool-root"), root.filePath(QStringLiteral("none"))},
         home, "/bin/df"},
        {{QStringLiteral("--platform"), QStringLiteral("linux"), QStringLiteral("--json")},
         root.filePath(QStringLiteral("non esiste")), "non esiste"},
    };
    for (const Case &c : cases) {
        const Outcome run = DiskProgram::run(c.args, c.home);
        EXPECT_EQ(run.status, 3) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.startsWith("Zoradoza: disco non leggibile: ")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.names)) << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1);
    }
}

} // namespace
} // namespace zoradoza
