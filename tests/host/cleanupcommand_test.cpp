#include "app/cleanup/catalog.h"
#include "app/platform/error.h"
#include "host/cleanupcommand.h"
#include "tests/support/async.h"
#include "tests/support/tools.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zoradoza {
namespace {

struct Printed
{
    int status = 0;
    QString out;
    QString err;
};

Printed run(const CleanupCommandOptions &options)
{
    const CommandOutput output = test::await(cleanupCommand(options));
    return {.status = output.status, .out = QString::fromUtf8(output.out), .err = QString::fromUtf8(output.err)};
}

void write(const QString &path, const QByteArray &content, const QDateTime &modified = {})
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write test file");
    file.write(content);
    file.flush();
    if (modified.isValid())
        file.setFileTime(modified, QFileDevice::FileModificationTime);
}

// What the files below `path` occupy on disk: their allocated blocks, as the meter counts them.
qint64 allocated(const QString &path)
{
    qint64 total = 0;
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        struct stat status {};
        if (::lstat(QFile::encodeName(it.next()).constData(), &status) == 0)
            total += qint64(status.st_blocks) * 512;
    }
    return total;
}

// A Linux home of its own with the packaged catalog: an old project, a live one, two caches
// and a full Trash. The XDG folders are the defaults inside the home; no tool outside the test
// is found.
struct LinuxHome : ::testing::Test
{
    QTemporaryDir dir;
    QString home = dir.path();
    test::ToolRoot tools;

    LinuxHome()
    {
        const QDateTime old = QDateTime::currentDateTime().addDays(-200);
        write(at(QStringLiteral("dev/vecchio/package.json")), "{}", old);
        write(at(QStringLiteral("dev/vecchio/node_modules/left-pad/index.js")), QByteArray(300000, 'x'), old);
        write(at(QStringLiteral("dev/vivo/package.json")), "{}");
        write(at(QStringLiteral("dev/vivo/node_modules/react/index.js")), QByteArray(200000, 'y'));
        write(at(QStringLiteral(".cache/pip/http/wheel")), QByteArray(500000, 'p'));
        write(at(QStringLiteral(".npm/_cacache/index-v5/entry")), QByteArray(100000, 'n'));
        write(at(QStringLiteral(".local/share/Trash/files/vecchio.iso")), QByteArray(700000, 't'));
    }
    QString at(const QString &relative) const { return home + u'/' + relative; }

    CleanupCommandOptions options(bool json) const
    {
        return {.json = json, .platform = Platform::Linux, .toolRoot = tools.path(), .places = Places::under(home, Platform::Linux)};
    }
};

TEST_F(LinuxHome, JsonListsTheCandidatesLargestFirstWithRealSizes)
{
    const Printed printed = run(options(true));

    ASSERT_EQ(printed.status, 0) << printed.err.toStdString();
    const QJsonObject document = QJsonDocument::fromJson(printed.out.toUtf8()).object();
    const QJsonArray rows = document.value(u"candidates").toArray();
    QStringList found;
    qint64 previous = std::numeric_limits<qint64>::max();
    qint64 total = 0;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        EXPECT_EQ(row.size(), 10);
        EXPECT_EQ(row.value(u"sharedBytes").toInteger(-1), 0);
        EXPECT_TRUE(row.value(u"refusal").isNull());
        const QString path = row.value(u"paths").toArray().at(0).toString();
        found.append(path.mid(home.size() + 1));
        const qint64 size = row.value(u"sizeBytes").toInteger();
        EXPECT_EQ(size, allocated(path)) << path.toStdString();
        EXPECT_LE(size, previous) << "largest first";
        previous = size;
        EXPECT_TRUE(row.value(u"identifier").isNull());
        const bool reported = row.value(u"mode").toString() == u"report";
        EXPECT_EQ(row.value(u"cleanable").toBool(), !reported);
        EXPECT_FALSE(row.value(u"after").toString().isEmpty());
        if (!reported)
            total += size;
    }
    // The live project's folder is not offered; the Trash is, only as a report.
    EXPECT_EQ(found, (QStringList{QStringLiteral(".local/share/Trash"), QStringLiteral(".cache/pip"),
                                  QStringLiteral("dev/vecchio/node_modules"), QStringLiteral(".npm/_cacache")}));
    EXPECT_EQ(document.value(u"total").toInteger(), total);
    EXPECT_TRUE(printed.err.isEmpty()) << printed.err.toStdString();
    // Listing never cleans.
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("dev/vecchio/node_modules/left-pad/index.js"))));
}

TEST_F(LinuxHome, TextGivesOneLinePerCandidateAndTheTotal)
{
    const Printed printed = run(options(false));

    ASSERT_EQ(printed.status, 0) << printed.err.toStdString();
    const QStringList lines = printed.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << printed.out.toStdString();
    // The Trash holds the user's own files: only reported, and with the red risk.
    EXPECT_TRUE(lines[0].contains(QStringLiteral("dati tuoi · solo segnalato"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("si rigenera")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("node_modules · ~/dev/vecchio"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("Totale: ")));
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral(" reali")));
}

// A recorded Mac replayed through substitute tools: the tool-backed candidates appear.
TEST(MacReplay, ToolBackedCandidatesComeFromTheSubstituteTools)
{
    QTemporaryDir home;
    test::ToolRoot tools;
    tools.addScript(QStringLiteral("/usr/bin/xcrun"), QStringLiteral(R"(case "$*" in
"simctl runtime list -j") cat <<'EOF'
{"A": {"deletable": true, "runtimeIdentifier": "com.apple.CoreSimulator.SimRuntime.iOS-16-4",
       "platformIdentifier": "com.apple.platform.iphonesimulator", "version": "16.4", "build": "20E247",
       "identifier": "7D1C0A42", "sizeBytes": 7340032000},
 "B": {"deletable": true, "runtimeIdentifier": "com.apple.CoreSimulator.SimRuntime.iOS-17-0",
       "platformIdentifier": "com.apple.platform.iphonesimulator", "version": "17.0", "build": "21A328",
       "identifier": "9E2B11F0", "sizeBytes": 8000000000}}
EOF
;;
"simctl list devices -j") echo '{"devices": {"com.apple.CoreSimulator.SimRuntime.iOS-17-0": [{"udid": "X"}]}}' ;;
"simctl list devices unavailable -j") echo '{"devices": {}}' ;;
*) exit 1 ;;
esac
)"));
    tools.add(QStringLiteral("/usr/local/bin/docker"), QStringLiteral("Images\t2.5GB (60%)\nContainers\t0B (0%)\nLocal Volumes\t9GB (100%)\nBuild Cache\t500MB\n"));

    const Printed printed = run({.json = true, .platform = Platform::Mac, .toolRoot = tools.path(), .places = Places::under(home.path(), Platform::Mac)});

    ASSERT_EQ(printed.status, 0) << printed.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(printed.out.toUtf8()).object().value(u"candidates").toArray();
    ASSERT_EQ(rows.size(), 2) << printed.out.toStdString();
    const QJsonObject runtime = rows[0].toObject();
    EXPECT_EQ(runtime.value(u"mode").toString(), QStringLiteral("simruntime"));
    EXPECT_TRUE(runtime.value(u"label").toString().endsWith(QStringLiteral(": iOS 16.4 (20E247)")));
    EXPECT_EQ(runtime.value(u"identifier").toString(), QStringLiteral("7D1C0A42"));
    EXPECT_EQ(runtime.value(u"sizeBytes").toInteger(), 7340032000);
    EXPECT_TRUE(runtime.value(u"paths").toArray().isEmpty());
    const QJsonObject docker = rows[1].toObject();
    EXPECT_EQ(docker.value(u"mode").toString(), QStringLiteral("docker"));
    EXPECT_EQ(docker.value(u"sizeBytes").toInteger(), 3000000000);
    EXPECT_EQ(tools.calls(QStringLiteral("/usr/local/bin/docker")),
              (QList<QStringList>{{QStringLiteral("system"), QStringLiteral("df"), QStringLiteral("--format"),
                                   QStringLiteral("{{.Type}}\t{{.Reclaimable}}")}}));
}

TEST(CleanupCommand, ACatalogOrScanFailureExitsThreeWithOneLine)
{
    QTemporaryDir home;
    test::ToolRoot tools;
    const struct
    {
        const char *name;
        QByteArray catalog; // empty: no file at all
    } rows[] = {
        {"missing file", {}},
        {"malformed JSON", "{\"items\": [\n"},
        {"risk in another case", R"({"items": [{"id": "a", "name": "A", "after": "", "mode": "trash", "risk": "Red"}]})"},
        {"projects without kind", R"({"projectRoots": ["~"], "items": [{"id": "a", "name": "A", "after": "", "mode": "projects", "risk": "green"}]})"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = home.filePath(QStringLiteral("catalogo.json"));
        QFile::remove(file);
        if (!row.catalog.isEmpty()) {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(row.catalog);
        }

        const Printed printed = run({.json = true, .platform = Platform::Linux, .toolRoot = tools.path(),
                                     .catalog = file, .places = Places::under(home.path(), Platform::Linux)});

        EXPECT_EQ(printed.status, 3);
        EXPECT_TRUE(printed.out.isEmpty()) << printed.out.toStdString();
        const QStringList lines = printed.err.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 1) << printed.err.toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Zoradoza: analisi della pulizia non riuscita: ")));
        // The reason is the loader's or the scan's own text.
        try {
            cleanup::loadCatalog(Platform::Linux, file);
            EXPECT_TRUE(lines[0].contains(QStringLiteral("kind"))) << lines[0].toStdString();
        } catch (const Error &error) {
            EXPECT_TRUE(lines[0].endsWith(QString(error.message()).replace(u'\n', u' '))) << lines[0].toStdString();
        }
    }
}

} // namespace
} // namespace zoradoza
