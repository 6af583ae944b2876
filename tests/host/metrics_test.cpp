/*
 * Runs the program's metrics output against known figures and against the real Prometheus tools.
 * `MetricsProgram` gives each test its own set of folders and an environment that points to them;
 * `storeHistory` fills those folders and has to run before the program starts, because the program
 * reads them on its own. One group of tests takes a single reading from the command line and
 * checks the text, the JSON, the disk forecast and the failure case. The last test follows the
 * longer path, in which the running app writes a file and node_exporter reads it and serves it
 * over HTTP. Tests that need an external tool skip when it is not installed.
 */
#include "app/history/history.h"
#include "tests/host/program.h"
#include "tests/support/async.h"
#include "tests/support/units.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zoradoza {
namespace {

using test::GiB;
using test::Outcome;

// The program in a home of its own: its folders, preferences and history below a temporary
// folder, no session bus and no web site.
struct MetricsProgram : ::testing::Test
{
    // Must stay the first member: the paths below are built from it during initialisation, in the
    // order of declaration. Its destructor removes everything beneath it.
    QTemporaryDir root;
    QString home = root.filePath(QStringLiteral("home"));
    QString config = root.filePath(QStringLiteral("config"));
    QString data = root.filePath(QStringLiteral("data"));
    QString runtime = root.filePath(QStringLiteral("runtime"));

    MetricsProgram()
    {
        for (const QString &dir : {home, config, data, runtime})
            QDir().mkpath(dir);
        // The XDG rules require a runtime folder that belongs to its user alone, mode 0700, and Qt
        // checks this when it looks the folder up.
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QProcessEnvironment environment() const
    {
        // Starts from the real environment so that things like PATH still work, then replaces each
        // variable that would lead to the user's own files.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        // Names a socket that is never created, so a connection to the session bus fails instead
        // of reaching the user's desktop.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + root.filePath(QStringLiteral("no-bus")));
        environment.insert(QStringLiteral("ZORADOZA_SITE_URL"), QStringLiteral("http://127.0.0.1:9"));
        return environment;
    }

    // A watched folder with a stored size, and a disk that grew a gibibyte in two hours.
    void storeHistory()
    {
        // The quotes and the space are deliberate: quotes must be escaped inside a Prometheus
        // label, which the first test looks for.
        const QString watched = home + QStringLiteral("/Progetti \"nuovi\"");
        QDir().mkpath(watched);
        // The temporary QSettings writes its file when it is destroyed at the end of this
        // statement, so the setting is on disk before any program starts.
        QSettings(config + QStringLiteral("/Zoradoza/Zoradoza.conf"), QSettings::IniFormat)
            .setValue(QStringLiteral("watched"), QStringList{watched});
        History stored;
        addSample(stored, QStringLiteral("__disk_used__"), 1765000000, 480 * GiB);
        // One GiB in 7200 seconds is 12 GiB a day, the rate the forecast test counts on. The
        // watched folder gets a single sample, so it has a size but no growth.
        addSample(stored, QStringLiteral("__disk_used__"), 1765000000 + 7200, 481 * GiB);
        addSample(stored, watched, 1765000000, 3 * GiB);
        saveHistory(stored, data + QStringLiteral("/Zoradoza/history.json"));
    }
};

// What `promtool check metrics` says about `text`: exit status and output; none without promtool.
std::optional<Outcome> promtool(const QByteArray &text)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("promtool"));
    if (program.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(program, {QStringLiteral("check"), QStringLiteral("metrics")});
    process.write(text);
    // Ends the input; promtool reads until end of file and would otherwise wait for more until the
    // timeout.
    process.closeWriteChannel();
    process.waitForFinished(30000);
    return Outcome{.status = process.exitCode(), .out = process.readAllStandardOutput(), .err = process.readAllStandardError()};
}

// The value of the unlabelled series `name` in a text exposition.
std::optional<double> seriesValue(const QByteArray &text, const QByteArray &name)
{
    for (const QByteArray &line : text.split('\n')) {
        // The space after the name keeps out longer names and labelled series, which go on with a
        // letter or '{', and the HELP and TYPE lines begin with '#'. For "zoradoza_load1 2.5" the
        // value starts one past the name's length and gives 2.5.
        if (line.startsWith(QByteArray(name + ' ')))
            return line.mid(name.size() + 1).toDouble();
    }
    return std::nullopt;
}

const QStringList recordedMac{QStringLiteral("--platform"), QStringLiteral("macos"), QStringLiteral("--tool-root"),
                              QStringLiteral(ZORADOZA_SOURCE_DIR "/demo/macos-busy")};

// The recorded busy Mac and this machine: both readings print what promtool accepts without a
// single lint problem.
TEST_F(MetricsProgram, PrintsOneReadingPromtoolAccepts)
{
    storeHistory();
    // The recording gives the same input on every machine, while the Linux reading varies, so the
    // checks below look for series names and not for values.
    for (const QStringList &platform : {recordedMac, QStringList{QStringLiteral("--platform"), QStringLiteral("linux")}}) {
        const Outcome outcome = test::runProgram(QStringList{QStringLiteral("metrics")} + platform, environment());
        ASSERT_EQ(outcome.status, 0) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.isEmpty()) << outcome.err.toStdString();
        // The leading newline ties each name to the start of a line, and the space or brace after
        // it fixes where the name ends. In the last entry the folder label holds the final part of
        // the path, with each quote written as a backslash and a quote.
        for (const char *series : {"\nzoradoza_verdict_severity ", "\nzoradoza_app_memory_bytes{app=\"", "\nzoradoza_app_cpu_ratio{app=\"",
                                   "\nzoradoza_findings{kind=\"stuck\"} ", "\nzoradoza_memory_total_bytes ", "\nzoradoza_swap_used_bytes ",
                                   "\nzoradoza_load1 ", "\nzoradoza_cpu_cores ", "\nzoradoza_disk_free_bytes ", "\nzoradoza_disk_total_bytes ",
                                   "\nzoradoza_folder_size_bytes{folder=\"Progetti \\\"nuovi\\\"\",path=\""})
            EXPECT_TRUE(outcome.out.contains(series)) << series << "\n" << outcome.out.toStdString();
        const std::optional<Outcome> check = promtool(outcome.out);
        if (!check)
            GTEST_SKIP() << "promtool is not installed (Debian package prometheus, installed by scripts/setup.sh)";
        EXPECT_EQ(check->status, 0) << check->out.toStdString() << check->err.toStdString();
        // promtool can exit with 0 and still print remarks, so silence is required as well.
        EXPECT_TRUE(check->out.isEmpty() && check->err.isEmpty()) << check->out.toStdString() << check->err.toStdString();
    }
}

TEST_F(MetricsProgram, TheRecordedMacsFiguresAndTheForecast)
{
    storeHistory();
    const Outcome outcome = test::runProgram(QStringList{QStringLiteral("metrics")} + recordedMac, environment());
    ASSERT_EQ(outcome.status, 0) << outcome.err.toStdString();
    // The recorded Mac's df, in 1024-byte blocks; the history grew 12 GiB a day.
    EXPECT_TRUE(outcome.out.contains("\nzoradoza_disk_total_bytes 499963174912\n")) << outcome.out.toStdString();
    const std::optional<double> diskFree = seriesValue(outcome.out, "zoradoza_disk_free_bytes");
    const std::optional<double> seconds = seriesValue(outcome.out, "zoradoza_disk_full_in_seconds");
    ASSERT_TRUE(diskFree && seconds) << outcome.out.toStdString();
    // An exact comparison works here, as a whole number of this size fits a double without
    // rounding.
    EXPECT_EQ(*diskFree, 72944189440.0);
    // The free space divided by 12 GiB a day gives about 5.66 days, or roughly 489129 seconds. The
    // tolerance of one second covers rounding in the printed value.
    EXPECT_NEAR(*seconds, *diskFree / double(12 * GiB) * 86400, 1);
}

TEST_F(MetricsProgram, JsonForScripts)
{
    // No platform option and no stored history: this reads the machine the test runs on, with
    // nothing recorded yet.
    const Outcome outcome = test::runProgram({QStringLiteral("metrics"), QStringLiteral("--json")}, environment());
    ASSERT_EQ(outcome.status, 0) << outcome.err.toStdString();
    const QJsonArray metrics = QJsonDocument::fromJson(outcome.out).object().value(QStringLiteral("metrics")).toArray();
    ASSERT_FALSE(metrics.isEmpty()) << outcome.out.toStdString();
    EXPECT_EQ(metrics[0].toObject().value(QStringLiteral("name")).toString(), u"zoradoza_verdict_severity");
}

TEST_F(MetricsProgram, AFailedReadingExitsThreeWithOneLine)
{
    // An empty folder as tool root means that none of the system tools can be found, so the
    // reading fails.
    QTemporaryDir noTools;
    const Outcome outcome = test::runProgram(
        {QStringLiteral("metrics"), QStringLiteral("--platform"), QStringLiteral("macos"), QStringLiteral("--tool-root"), noTools.path()},
        environment());
    EXPECT_EQ(outcome.status, 3);
    // Nothing may go to standard output on failure, so a script that saves it does not mistake
    // part of a reading for a whole one.
    EXPECT_TRUE(outcome.out.isEmpty());
    EXPECT_EQ(outcome.err.count('\n'), 1) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.startsWith("Zoradoza: ")) << outcome.err.toStdString();
}

// A free port on 127.0.0.1, as the system hands one out.
quint16 freePort()
{
    QTcpServer server;
    // Port 0 asks the system to choose. The server closes when the function returns, which
    // releases the port for node_exporter to bind.
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// Ends a process the test started: asks first, then insists.
void stop(QProcess &process)
{
    // Makes the call harmless for a process that has already ended, as the test below may do with
    // either of its two.
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
}

// The running app with --metrics-dir keeps the file up to date, and the real node_exporter,
// with only its textfile collector, serves our series from it over HTTP.
TEST_F(MetricsProgram, NodeExporterServesTheRunningAppsFile)
{
    const QString exporter = QStandardPaths::findExecutable(QStringLiteral("prometheus-node-exporter"));
    if (exporter.isEmpty())
        GTEST_SKIP() << "prometheus-node-exporter is not installed (installed by scripts/setup.sh)";
    const QString metricsDir = root.filePath(QStringLiteral("textfile"));
    QDir().mkpath(metricsDir);
    const QString file = metricsDir + QStringLiteral("/zoradoza.prom");

    QProcess app;
    // `this->` is needed because the new local variable hides the member function of the same
    // name.
    QProcessEnvironment environment = this->environment();
    // Qt's offscreen platform lets the app run without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(QStringLiteral(ZORADOZA_BINARY), {QStringLiteral("--hidden"), QStringLiteral("--metrics-dir"), metricsDir});
    ASSERT_TRUE(app.waitForStarted());
    // The wait also ends when the app quits, so a crash at start does not cost the full minute.
    // The second check then tells the two outcomes apart.
    const bool written = test::waitUntil([&] { return QFile::exists(file) || app.state() == QProcess::NotRunning; }, 60000)
        && QFile::exists(file);
    // A second reading replaces the file in place.
    const QDateTime first = QFileInfo(file).lastModified();
    // A new QFileInfo is made at each poll because one object caches what it has read and would go
    // on reporting the first time stamp.
    const bool rewritten = written && test::waitUntil([&] { return QFileInfo(file).lastModified() != first; }, 20000);
    // Stopped before the assertions, since a failing ASSERT leaves the test at once and would skip
    // this.
    stop(app);
    ASSERT_TRUE(written) << "no metrics file from the running app";
    EXPECT_TRUE(rewritten) << "the file was not rewritten after the next reading";
    // Hidden entries are listed too, so a temporary file left behind by a rewrite would be found.
    EXPECT_EQ(QDir(metricsDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("zoradoza.prom")});

    const quint16 port = freePort();
    QProcess nodeExporter;
    nodeExporter.setProcessChannelMode(QProcess::MergedChannels);
    nodeExporter.start(exporter, {QStringLiteral("--web.listen-address=127.0.0.1:%1").arg(port),
                                  QStringLiteral("--collector.disable-defaults"), QStringLiteral("--collector.textfile"),
                                  QStringLiteral("--collector.textfile.directory=") + metricsDir});
    ASSERT_TRUE(nodeExporter.waitForStarted());

    QNetworkAccessManager network;
    QByteArray served;
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/metrics").arg(port));
    // node_exporter needs a moment to listen: ask again until it answers.
    QPointer<QNetworkReply> reply;
    const bool answered = test::waitUntil(
        [&] {
            // Polled repeatedly until it returns true. An exporter that has quit also ends the
            // wait, with `served` still empty, and the assertion after the loop tells this from
            // success.
            if (!served.isEmpty() || nodeExporter.state() == QProcess::NotRunning)
                return true;
            // Keeps to one request at a time; a new one is sent only after the last has finished.
            if (reply && !reply->isFinished())
                return false;
            if (reply && reply->error() == QNetworkReply::NoError) {
                served = reply->readAll();
                return true;
            }
            // The last request failed, most likely because the port was not open yet. Its reply is
            // released through the event loop before a new one takes its place.
            if (reply)
                reply->deleteLater();
            reply = network.get(QNetworkRequest(url));
            return false;
        },
        30000);
    // Read before `stop`, so the text is kept only when the exporter ended by itself, which is
    // when its messages explain the failure.
    const QByteArray exporterOutput = nodeExporter.state() == QProcess::NotRunning ? nodeExporter.readAll() : QByteArray();
    stop(nodeExporter);
    ASSERT_TRUE(answered && !served.isEmpty()) << "node_exporter did not serve /metrics: " << exporterOutput.toStdString();
    // The last entry is node_exporter's own report that it read the folder's files without an
    // error.
    for (const char *series : {"\nzoradoza_verdict_severity ", "\nzoradoza_memory_total_bytes ", "\nzoradoza_disk_free_bytes ",
                               "\nzoradoza_findings{kind=\"swap\"} ", "\nnode_textfile_scrape_error 0\n"})
        EXPECT_TRUE(served.contains(series)) << series << "\n" << served.toStdString();
}

} // namespace
} // namespace zoradoza
