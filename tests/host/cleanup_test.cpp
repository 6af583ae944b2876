#include "tests/host/program.h"
#include "tests/support/printers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using zoradoza::test::Outcome;
using zoradoza::test::runProgram;

// `Zoradoza cleanup` run as a user runs it, over a recorded Linux home: an old project with its
// dependencies and build products, a live one, a cache and a full Trash. The recording keeps the
// home under its tool root, which holds no tool, so no tool outside the test is found and no
// folder outside that home is read.
class CleanupProgram : public ::testing::Test
{
protected:
    CleanupProgram()
    {
        const QDateTime old = QDateTime::currentDateTime().addDays(-200);
        write(QStringLiteral("progetti/negozio/package.json"), "{}", old);
        write(QStringLiteral("progetti/negozio/node_modules/react/index.js"), QByteArray(600000, 'r'), old);
        write(QStringLiteral("progetti/motore/Cargo.toml"), "[package]", old);
        write(QStringLiteral("progetti/motore/target/debug/motore"), QByteArray(900000, 'm'), old);
        write(QStringLiteral("progetti/vivo/package.json"), "{}");
        write(QStringLiteral("progetti/vivo/node_modules/vue/index.js"), QByteArray(400000, 'v'));
        write(QStringLiteral(".cache/pip/http/wheel"), QByteArray(300000, 'p'));
        write(QStringLiteral(".local/share/Trash/files/vecchio.iso"), QByteArray(1200000, 't'));
    }

    QString at(const QString &relative) const { return m_root.path() + home + u'/' + relative; }

    Outcome cleanup(const QStringList &args) const
    {
        QProcessEnvironment environment = zoradoza::test::programEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
        environment.remove(QStringLiteral("XDG_CACHE_HOME"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        const QStringList command{QStringLiteral("cleanup"), QStringLiteral("--platform"), QStringLiteral("linux"),
                                  QStringLiteral("--tool-root"), m_root.path()};
        return runProgram(command + args, environment);
    }

    // The recorded user's home, as the recording names it.
    const QString home = QStringLiteral("/home/ada");

private:
    void write(const QString &relative, const QByteArray &content, const QDateTime &modified = {})
    {
        const QString path = at(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush())
            throw std::runtime_error("cannot write the test home");
        if (modified.isValid())
            file.setFileTime(modified, QFileDevice::FileModificationTime);
    }

    QTemporaryDir m_root;
};

TEST_F(CleanupProgram, JsonListsTheCandidatesLargestFirstAndCleansNothing)
{
    const Outcome run = cleanup({QStringLiteral("--json")});

    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const QJsonObject document = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(document.keys(), (QStringList{QStringLiteral("candidates"), QStringLiteral("notes"), QStringLiteral("shared"),
                                            QStringLiteral("total")}));
    EXPECT_EQ(document.value(u"shared").toInteger(-1), 0);
    EXPECT_TRUE(document.value(u"notes").toArray().isEmpty());
    QStringList found;
    qint64 previous = std::numeric_limits<qint64>::max();
    qint64 cleanable = 0;
    for (const QJsonValue &value : document.value(u"candidates").toArray()) {
        const QJsonObject row = value.toObject();
        const QJsonArray paths = row.value(u"paths").toArray();
        ASSERT_EQ(paths.size(), 1);
        found.append(paths[0].toString().mid(at(QString()).size()) + u' ' + row.value(u"mode").toString() + u' '
                     + row.value(u"risk").toString());
        const qint64 size = row.value(u"sizeBytes").toInteger();
        EXPECT_GT(size, 0);
        EXPECT_LE(size, previous) << "largest first";
        previous = size;
        if (row.value(u"cleanable").toBool())
            cleanable += size;
    }
    // The live project is not offered; the Trash only reported.
    EXPECT_EQ(found, (QStringList{QStringLiteral(".local/share/Trash report red"),
                                  QStringLiteral("progetti/motore/target projects green"),
                                  QStringLiteral("progetti/negozio/node_modules projects green"),
                                  QStringLiteral(".cache/pip trash green")}));
    EXPECT_EQ(document.value(u"total").toInteger(), cleanable);
    for (const char *kept : {"progetti/negozio/node_modules/react/index.js", "progetti/motore/target/debug/motore",
                             ".cache/pip/http/wheel", ".local/share/Trash/files/vecchio.iso"})
        EXPECT_TRUE(QFileInfo::exists(at(QString::fromLatin1(kept)))) << kept;
}

TEST_F(CleanupProgram, TextGivesOneLinePerCandidateThenTheRealTotal)
{
    const Outcome run = cleanup({});

    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << run.out.toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("solo segnalato"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("Cestino"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("target · ~/progetti/motore"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("node_modules · ~/progetti/negozio"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("Cache di pip"))) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("Totale: ")) && lines[4].endsWith(QStringLiteral(" reali")))
        << lines[4].toStdString();
}

// A cached file that also has a hard link outside the cache is freed by no Trash: scripts get
// its blocks in a field of their own, people a line that says so.
TEST_F(CleanupProgram, SpaceSharedWithFilesOutsideIsListedApart)
{
    QDir().mkpath(at(QStringLiteral("Documenti")));
    ASSERT_EQ(::link(QFile::encodeName(at(QStringLiteral(".cache/pip/http/wheel"))).constData(),
                     QFile::encodeName(at(QStringLiteral("Documenti/wheel"))).constData()),
              0);
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(at(QStringLiteral("Documenti/wheel"))).constData(), &status), 0);
    const qint64 blocks = qint64(status.st_blocks) * 512;

    const Outcome json = cleanup({QStringLiteral("--json")});

    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonObject document = QJsonDocument::fromJson(json.out).object();
    EXPECT_EQ(document.value(u"shared").toInteger(), blocks);
    bool seen = false;
    for (const QJsonValue &value : document.value(u"candidates").toArray()) {
        const QJsonObject row = value.toObject();
        if (row.value(u"label").toString() != u"Cache di pip")
            continue;
        seen = true;
        EXPECT_EQ(row.value(u"sharedBytes").toInteger(), blocks);
    }
    EXPECT_TRUE(seen) << json.out.toStdString();
    const Outcome text = cleanup({});
    EXPECT_TRUE(QString::fromUtf8(text.out).contains(QStringLiteral("condivisi con file fuori: svuotare il Cestino non li libera.")))
        << text.out.toStdString();
}

TEST_F(CleanupProgram, ABadCatalogExitsThreeWithOneLineAndNothingListed)
{
    const struct
    {
        const char *name;
        QByteArray catalog; // empty: no file at all
        const char *names; // what the line must name, if anything
    } rows[] = {
        {"missing file", {}, ""},
        {"not JSON", "catalogo", ""},
        {"fractional staleMonths", R"({"staleMonths": 2.5, "items": []})", ""},
        // A catalog may only name places inside the home: a harness that ticks whatever is
        // listed would otherwise move another user's files.
        {"a path outside the home",
         R"({"items":[{"id":"altrui","name":"N","after":"A","mode":"trash","risk":"green","paths":["~/../other-user"]}]})",
         "\"altrui\""},
        {"an absolute path",
         R"({"items":[{"id":"radice","name":"N","after":"A","mode":"trash","risk":"green","paths":["/x"]}]})", "\"/x\""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = at(QStringLiteral("catalogo.json"));
        QFile::remove(file);
        if (!row.catalog.isEmpty()) {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(row.catalog);
        }

        for (const QStringList &format : {QStringList{}, QStringList{QStringLiteral("--json")}}) {
            const Outcome run = cleanup(format + QStringList{QStringLiteral("--catalog"), file});
            EXPECT_EQ(run.status, 3);
            EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
            EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
            EXPECT_TRUE(run.err.startsWith("Zoradoza: analisi della pulizia non riuscita: ")) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(row.names)) << run.err.toStdString();
        }
    }
}

// A home whose name is not valid UTF-8 ("caf\xE9", as a Latin-1 system names it) reads as
// "caf\uFFFD", which is another folder's name: that look-alike, with a cache of its own, is
// never scanned in its place, and the user is told why in one line.
TEST(CleanupProgramHome, AHomeNamedWithBytesThatAreNotTextIsRefused)
{
    QTemporaryDir dir;
    QTemporaryDir tools;
    const QByteArray real = QFile::encodeName(dir.path()) + "/caf\xe9";
    const QString lookAlike = dir.path() + QStringLiteral("/caf\uFFFD");
    for (const QString &home : {QFile::decodeName(real), lookAlike}) {
        QDir().mkpath(home + QStringLiteral("/.cache/pip/http"));
        QFile wheel(home + QStringLiteral("/.cache/pip/http/wheel"));
        ASSERT_TRUE(wheel.open(QIODevice::WriteOnly));
        wheel.write(QByteArray(300000, 'p'));
    }
    ASSERT_TRUE(QFileInfo::exists(lookAlike + QStringLiteral("/.cache/pip/http/wheel")));
    QProcessEnvironment environment = zoradoza::test::programEnvironment();
    for (const char *name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
        environment.remove(QString::fromLatin1(name));

    for (const QString &format : {QString(), QStringLiteral("--json")}) {
        // The shell hands the byte over as it is; a QString would have turned it into U+FFFD.
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"), QStringLiteral("HOME=\"$(printf '%s/caf\\351' \"$1\")\" exec \"$0\" cleanup "
                                                            "--platform linux --tool-root \"$2\" $3"),
                       QStringLiteral(ZORADOZA_BINARY), dir.path(), tools.path(), format});
        ASSERT_TRUE(process.waitForFinished(60000));
        const QByteArray out = process.readAllStandardOutput();
        const QByteArray err = process.readAllStandardError();
        EXPECT_EQ(process.exitCode(), 3) << out.toStdString();
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        EXPECT_EQ(QString::fromUtf8(err), QStringLiteral("Zoradoza: analisi della pulizia non riuscita: il nome della tua "
                                                         "cartella home non è UTF-8 valido: non la analizzo, per non "
                                                         "scambiarla con una cartella dal nome simile\n"));
    }
}

} // namespace
