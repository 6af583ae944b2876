/*
 * Runs the built program as a separate process and checks its exit status, output and errors. Runs
 * over the recorded Mac have repeatable input, so their text is compared with golden files or
 * literal lines; runs over the live machine can only be checked for shape and for fields that
 * agree with each other. Temporary homes keep a developer's own saved history out of the recorded
 * runs. The report exits with 0 to 2 for its verdict, 3 for a failed reading and 64 for a bad
 * command line.
 */
#include "tests/host/program.h"
#include "tests/support/printers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using zoradoza::test::Outcome;
using zoradoza::test::runProgram;

using zoradoza::test::busyMac;

// Keeps the default environment of runProgram, so the output is Italian and the home is the real
// one, unlike the runs that are given a temporary home.
Outcome report(const QStringList &args)
{
    return runProgram(QStringList{QStringLiteral("report")} + args);
}

// The expected output of a replayed Mac, exactly as any build prints it: the Mac is named
// whatever system replays it.
QByteArray golden(const QString &name)
{
    // A file that can't be opened gives an empty array, which differs from any real output, so a
    // missing golden file fails the comparison instead of passing unnoticed.
    QFile file(QStringLiteral(ZORADOZA_SOURCE_DIR "/tests/fixtures/report/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An environment whose home and data folders are empty: no saved history.
QProcessEnvironment emptyHome(const QTemporaryDir &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    return environment;
}

TEST(Report, ReproducesTheDiagnosisOfTheRecordedMacExactly)
{
    const QTemporaryDir home;
    const Outcome json = runProgram({QStringLiteral("report"), QStringLiteral("--json"), QStringLiteral("--platform"),
                                     QStringLiteral("macos"), QStringLiteral("--tool-root"), busyMac},
                                    emptyHome(home));
    // 2 is a verdict here and not a failure: the recorded Mac is in a worse state than "warn",
    // which exits with 1.
    EXPECT_EQ(json.status, 2) << json.err.toStdString();
    // Comparing parsed documents ignores spacing and key order, while the text report below must
    // match character for character.
    EXPECT_EQ(QJsonDocument::fromJson(json.out), QJsonDocument::fromJson(golden(QStringLiteral("macos-busy.json"))));

    const Outcome text = runProgram({QStringLiteral("report"), QStringLiteral("--platform"), QStringLiteral("macos"),
                                     QStringLiteral("--tool-root"), busyMac},
                                    emptyHome(home));
    EXPECT_EQ(text.status, 2);
    EXPECT_EQ(QString::fromUtf8(text.out), QString::fromUtf8(golden(QStringLiteral("macos-busy.txt"))));
}

TEST(Report, ReadsTheSavedHistoryForAppsThatKeepGrowing)
{
    const QTemporaryDir home;
    const QProcessEnvironment environment = emptyHome(home);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Cursor grew steadily through the last five hours; the recorded Mac shows it at 2,9 GB now.
    QByteArray samples;
    // The products need 64 bits: gib * 26 is about 27.9 billion. The first sample, nine tenths of
    // a GiB, is 921.6 MiB, which the report prints as 921 MB.
    const qint64 gib = 1073741824;
    const qint64 mem[] = {gib * 9 / 10, gib * 14 / 10, gib * 19 / 10, gib * 23 / 10, gib * 26 / 10};
    // Samples are one hour apart, oldest first: h = 0 gives now minus 5 hours and h = 4 gives now
    // minus 1 hour. The comma goes before each sample but the first, to keep the JSON valid.
    for (int h = 0; h < 5; ++h)
        samples += QByteArray(h ? "," : "") + '[' + QByteArray::number(now - (5 - h) * 3600) + ','
            + QByteArray::number(mem[h]) + ']';
    // The same history is written under the XDG data folder and under the Mac's Library folder, so
    // the test does not depend on which of the two the program reads.
    const QString file = environment.value(QStringLiteral("XDG_DATA_HOME")) + QStringLiteral("/Zoradoza/history.json");
    const QString macFile = home.filePath(QStringLiteral("Library/Application Support/Zoradoza/history.json"));
    const QByteArray history = R"({"__disk_used__":[[1765000000,1]],"__app__/1765000000/Cursor":[)" + samples + "]}";
    for (const QString &path : {file, macFile}) {
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(history) == history.size());
    }

    const Outcome json = runProgram({QStringLiteral("report"), QStringLiteral("--json"), QStringLiteral("--platform"),
                                     QStringLiteral("macos"), QStringLiteral("--tool-root"), busyMac},
                                    environment);
    ASSERT_EQ(json.status, 2) << json.err.toStdString();
    // Stays empty when no finding has the memoryGrowth kind, and the three comparisons after the
    // loop then fail.
    QJsonObject growth;
    for (const QJsonValue &finding : QJsonDocument::fromJson(json.out).object().value(u"findings").toArray()) {
        if (finding.toObject().value(u"kind").toString() == u"memoryGrowth")
            growth = finding.toObject();
    }
    // The growth starts at the oldest saved sample, 921 MB five hours ago, and ends at the
    // recorded Mac's current 2,9 GB, not at the last saved sample of 2,6 GB. Both the history and
    // the recording must therefore have been read.
    EXPECT_EQ(growth.value(u"text").toString(),
              QStringLiteral("Cursor continua a crescere: da 921 MB a 2,9 GB in 5 ore. Probabilmente perde memoria: "
                             "riavviare l'app la libera."));
    EXPECT_EQ(growth.value(u"action").toString(), QStringLiteral("Chiudi"));
    EXPECT_EQ(growth.value(u"severity").toString(), QStringLiteral("warn"));

    const Outcome text = runProgram({QStringLiteral("report"), QStringLiteral("--platform"), QStringLiteral("macos"),
                                     QStringLiteral("--tool-root"), busyMac},
                                    environment);
    EXPECT_TRUE(text.out.contains("[! ] Cursor continua a crescere: da 921 MB a 2,9 GB in 5 ore.")) << text.out.constData();
    // Read, never written.
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), history);
}

// One command of the program over the recorded Mac, with an empty home of its own.
Outcome demoCommand(const QString &command, const QString &home)
{
    // The expected lines are Italian, so the language variables of the machine must not reach the
    // program.
    QProcessEnvironment environment = zoradoza::test::programEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    return runProgram({command, QStringLiteral("--platform"), QStringLiteral("macos"), QStringLiteral("--tool-root"), busyMac},
                      environment);
}

TEST(Report, TheRecordedMacAlsoReplaysItsStartupItemsAndCleanup)
{
    const QTemporaryDir home;
    ASSERT_TRUE(home.isValid());

    // Items that run and use the same memory keep the order the folders list them in, which
    // the file system chooses: the running ones are compared as a set, after the check that
    // they all come first.
    const Outcome startup = demoCommand(QStringLiteral("startup"), home.path());
    // Unlike the report, these listings have no verdict in their exit status: success is 0
    // whatever they list.
    ASSERT_EQ(startup.status, 0) << startup.err.toStdString();
    const QStringList lines = QString::fromUtf8(startup.out).split(u'\n', Qt::SkipEmptyParts);
    // Stops the test on any other count, because the slices below rely on six running items
    // followed by three stopped ones. The empty part after the last newline is already skipped.
    ASSERT_EQ(lines.size(), 9) << startup.out.toStdString();
    const QStringList running = lines.mid(0, 6);
    for (const QString &line : running)
        EXPECT_TRUE(line.startsWith(u"● ")) << line.toStdString();
    // launchd names their processes, which the recorded table does not hold: nothing measured.
    const QStringList expectedRunning{
        QStringLiteral("● Cp dev mgr  Logitech · servizio di sistema  —"),
        QStringLiteral("● Mxcl postgresql@16  Homebrew · servizio di sistema  —"),
        QStringLiteral("● Socket  Docker · servizio di sistema  —"),
        QStringLiteral("● Vmnetd  Docker · servizio di sistema  —"),
        QStringLiteral("● ZoomUpdater (aggiornamenti automatici)  ZoomUpdater · agente (tutti gli utenti)  —"),
        QStringLiteral("● logioptionsplus_agent  logioptionsplus_agent · agente (tutti gli utenti)  —"),
    };
    // QString sorts by character code, so capitals come before small letters:
    // "logioptionsplus_agent" follows "ZoomUpdater". A new expected line must be placed in that
    // order.
    QStringList sorted = running;
    sorted.sort();
    EXPECT_EQ(sorted, expectedRunning);
    QStringList stopped = lines.mid(6);
    stopped.sort();
    // Not running and disabled are separate states: all three have the hollow mark, but only the
    // first two end with "disattivato".
    EXPECT_EQ(stopped, (QStringList{
                           QStringLiteral("○ GoogleSoftwareUpdateAgent (aggiornamenti automatici)  GoogleSoftwareUpdateAgent · agente (tutti gli utenti)  disattivato"),
                           QStringLiteral("○ Keystone daemon (aggiornamenti automatici)  Google · servizio di sistema  disattivato"),
                           QStringLiteral("○ ZoomDaemon  Zoom · servizio di sistema"),
                       }));

    const Outcome cleanup = demoCommand(QStringLiteral("cleanup"), home.path());
    ASSERT_EQ(cleanup.status, 0) << cleanup.err.toStdString();
    // Sizes are padded to line up, hence the space before 6,6, and the larger comes first. The
    // total is their sum, 16,3 + 6,6 = 22,9 GB.
    EXPECT_EQ(QString::fromUtf8(cleanup.out), QStringLiteral("16,3 GB  da valutare  Docker: immagini, container fermi e cache\n"
                                                             " 6,6 GB  da valutare  Runtime del simulatore: iOS 17.0 (21A328)\n"
                                                             "Totale: 22,9 GB reali\n"));
}

TEST(Report, AFailedReadingExitsWithThreeAndNamesTheTool)
{
    // The tool root does not exist, so the first tool that is needed can't be read.
    const Outcome run = report({QStringLiteral("--platform"), QStringLiteral("macos"), QStringLiteral("--tool-root"),
                            QStringLiteral("/nonexistent")});
    EXPECT_EQ(run.status, 3);
    // Nothing may be printed before the failure: a caller gets either a whole report or a single
    // error line, never part of one.
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains("/usr/bin/top")) << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1);
}

TEST(Report, DescribesThisMachine)
{
    const Outcome run = report({QStringLiteral("--json")});
    // The live verdict is unknown, so 0, 1 and 2 are all accepted. The bounds shut out -1, a crash
    // or timeout, and 3, a failed reading.
    ASSERT_GE(run.status, 0);
    ASSERT_LE(run.status, 2) << run.err.toStdString();
    const QJsonObject object = QJsonDocument::fromJson(run.out).object();
    EXPECT_FALSE(object.value(QStringLiteral("groups")).toArray().isEmpty());
    EXPECT_GT(object.value(QStringLiteral("stats")).toObject().value(QStringLiteral("memTotal")).toDouble(), 0);
    const QString severity = object.value(QStringLiteral("verdict")).toObject().value(QStringLiteral("severity")).toString();
    // The exit status must agree with the severity in the same JSON: "ok" gives 0, "warn" gives 1
    // and anything else 2. Both come from one run, since a second reading of a live machine could
    // differ.
    EXPECT_EQ(run.status, severity == u"ok" ? 0 : severity == u"warn" ? 1 : 2);
}

// The Linux reading names the computer, whichever of its two titles that name the machine this
// machine gets now; none names the Mac.
TEST(Report, ALinuxReadingNamesTheComputer)
{
    const Outcome run = report({QStringLiteral("--platform"), QStringLiteral("linux"), QStringLiteral("--json")});
    ASSERT_GE(run.status, 0);
    ASSERT_LE(run.status, 2) << run.err.toStdString();
    const QJsonObject verdict = QJsonDocument::fromJson(run.out).object().value(QStringLiteral("verdict")).toObject();
    const QString title = verdict.value(QStringLiteral("title")).toString();
    const QString area = verdict.value(QStringLiteral("area")).toString();
    EXPECT_FALSE(title.contains(u"Mac")) << title.toStdString();
    // Only these two areas have a title that names the machine. With any other area the test
    // checks just that the title does not mention the Mac.
    if (area == u"ok") {
        EXPECT_EQ(title, QStringLiteral("Il computer sta bene"));
    } else if (area == u"memoria") {
        EXPECT_EQ(title, QStringLiteral("Il computer è lento perché la RAM è piena"));
    }
}

TEST(Report, RejectsABadCommandLine)
{
    const Outcome run = report({QStringLiteral("--platform"), QStringLiteral("windows")});
    // 64 lies outside the values used for verdicts and failed readings, so a script can tell a
    // mistyped command from a report on the machine.
    EXPECT_EQ(run.status, 64);
    EXPECT_TRUE(run.err.contains("--platform"));
}

} // namespace
