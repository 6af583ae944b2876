/*
 * Checks how a reading, its diagnosis, the size history and the folder list become metric
 * families, and how those are written as Prometheus text, as JSON and to a file. Machines built by
 * hand go through metricsOf; the tests then search the rendered text for exact lines or look up
 * one family by name. One test gives a deliberately awkward text to promtool when it is installed.
 * The file tests share a temporary folder and check both the result or error and what is left
 * behind in the folder.
 */
#include "app/monitor/metrics.h"
#include "app/platform/error.h"
#include "tests/support/otheruser.h"
#include "tests/support/units.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zoradoza;

namespace {

using test::GiB;

// `cpu` is in percent of one core, so 150 means one and a half cores. The fields not named here
// keep their defaults.
Group app(const QString &name, qint64 mem, double cpu = 0)
{
    return {.name = name, .mem = mem, .count = 1, .cpu = cpu};
}

// A reading and the diagnosis the state made of it.
struct Machine
{
    Reading reading;
    Diagnosis diagnosis;
};

// The verdict is fixed at warn, so the severity metric is 1 for every machine built here. The
// process list stays empty because the figures per app are taken from the groups.
Machine machineOf(QList<Group> groups, QList<Finding> findings = {}, Stats stats = {})
{
    return {.reading = {.stats = stats, .procs = {}, .groups = std::move(groups)},
            .diagnosis = {.verdict = {.area = QStringLiteral("memoria"), .severity = Severity::warn}, .areas = {},
                          .findings = std::move(findings)}};
}

QList<MetricFamily> metricsOf(const Machine &machine, const History &history, const QList<Folder> &folders)
{
    return machineMetrics(machine.reading, machine.diagnosis, history, folders);
}

// The families by name, for lookups.
const MetricFamily *family(const QList<MetricFamily> &families, QStringView name)
{
    // The pointer returned points into `families`, so the list must outlive it. Tests that read
    // the samples therefore keep the list in a variable; a temporary list will do only where the
    // result is compared with null in the same expression.
    for (const MetricFamily &f : families) {
        if (f.name == name)
            return &f;
    }
    return nullptr;
}

// What `promtool check metrics` says about `text`: its exit status and output; none when
// promtool is not installed.
struct Check
{
    // Stays -1 unless promtool ended in time, so a run that timed out or did not start cannot pass
    // for a successful one.
    int status = -1;
    QByteArray output;
};
std::optional<Check> promtool(const QByteArray &text)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("promtool"));
    if (program.isEmpty())
        return std::nullopt;
    QProcess process;
    // Errors and ordinary output are read as one stream, so that a complaint on either reaches the
    // test that expects no output.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {QStringLiteral("check"), QStringLiteral("metrics")});
    process.write(text);
    // promtool reads its standard input up to the end. Without closing the channel it would go on
    // waiting for more text until the timeout below.
    process.closeWriteChannel();
    if (!process.waitForFinished(30000))
        return Check{.output = "promtool did not end"};
    return Check{.status = process.exitCode(), .output = process.readAll()};
}

TEST(MetricsText, MachineFiguresInBaseUnits)
{
    const Stats stats{.memTotal = 16 * GiB, .swapUsed = GiB, .swapTotal = 4 * GiB, .diskFree = 100 * GiB,
                      .diskTotal = 500 * GiB, .cpus = 8, .load = 3.5};
    const QByteArray text = metricsText(metricsOf(machineOf({app(QStringLiteral("Chrome"), 2 * GiB, 150)}, {}, stats), {}, {}));
    // The sample lines end in a newline so that the value has to match to its last digit: without
    // it, "zoradoza_load1 3.5" would also be found in a line saying 3.51. The byte figures are the
    // GiB above written out, for example 16 × 1073741824 = 17179869184.
    for (const char *line : {"zoradoza_verdict_severity 1\n", "zoradoza_memory_total_bytes 17179869184\n",
                             "zoradoza_swap_used_bytes 1073741824\n", "zoradoza_swap_total_bytes 4294967296\n",
                             "zoradoza_load1 3.5\n", "zoradoza_cpu_cores 8\n", "zoradoza_disk_free_bytes 107374182400\n",
                             "zoradoza_disk_total_bytes 536870912000\n",
                             "zoradoza_app_memory_bytes{app=\"Chrome\"} 2147483648\n",
                             // cpu is percent of one core; the ratio counts one core as 1.
                             "zoradoza_app_cpu_ratio{app=\"Chrome\"} 1.5\n",
                             "# HELP zoradoza_verdict_severity ", "# TYPE zoradoza_verdict_severity gauge\n"})
        EXPECT_TRUE(text.contains(line)) << line << "\n" << text.toStdString();
    // Without a history there are no folder sizes and no forecast.
    EXPECT_FALSE(text.contains("zoradoza_folder_size_bytes"));
    EXPECT_FALSE(text.contains("zoradoza_disk_full_in_seconds"));
}

TEST(MetricsText, AtMostTwentyAppsHeaviestFirstAndOneSeriesPerName)
{
    QList<Group> groups;
    // app0 gets one hundredth of a GiB and app24 twenty-five hundredths, so a higher number means
    // a heavier app. The groups are added lightest first, which means the expected order cannot
    // come from the input order.
    for (int i = 0; i < 25; ++i)
        groups.append(app(QStringLiteral("app%1").arg(i), (i + 1) * GiB / 100, 1));
    // A second group named like the lightest kept app: its figures are summed into one series.
    groups.append(app(QStringLiteral("app5"), GiB, 10));
    const QList<MetricFamily> families = metricsOf(machineOf(groups), {}, {});
    const MetricFamily *memory = family(families, u"zoradoza_app_memory_bytes");
    const MetricFamily *cpu = family(families, u"zoradoza_app_cpu_ratio");
    ASSERT_TRUE(memory && cpu);
    ASSERT_EQ(memory->samples.size(), metricsAppLimit);
    ASSERT_EQ(cpu->samples.size(), metricsAppLimit);
    EXPECT_EQ(memory->samples[0].labels[0].second, u"app5");
    // The sum shows that equal names are merged before the list is cut. Among the 26 groups as
    // given, the small app5 comes 21st and would be dropped, leaving 1 GiB instead of 1 GiB plus
    // six hundredths.
    EXPECT_DOUBLE_EQ(memory->samples[0].value, double(GiB + 6 * GiB / 100));
    // The CPU figures are summed as well: 1 + 10 percent of one core is 0.11.
    EXPECT_DOUBLE_EQ(cpu->samples[0].value, 0.11);
    EXPECT_EQ(memory->samples[1].labels[0].second, u"app24");
    // app0 .. app5 are the lightest: app5 moved up, app0..app4 fell out.
    QStringList names;
    for (const MetricSample &sample : memory->samples)
        names.append(sample.labels[0].second);
    EXPECT_EQ(names.count(QStringLiteral("app5")), 1);
    for (const char *gone : {"app0", "app1", "app2", "app3", "app4"})
        EXPECT_FALSE(names.contains(QLatin1String(gone))) << gone;
}

TEST(MetricsText, EveryFindingKindCountedZeroIncluded)
{
    // One kind appears twice and three appear once, so the lines below cover the counts 2, 1 and
    // 0.
    const QList<Finding> findings{{.kind = FindingKind::forgottenServer}, {.kind = FindingKind::forgottenServer},
                                  {.kind = FindingKind::swap}, {.kind = FindingKind::memoryGrowth}, {.kind = FindingKind::heat}};
    const QByteArray text = metricsText(metricsOf(machineOf({}, findings), {}, {}));
    // Written out rather than taken from the list of kinds: a kind left out of that list must
    // fail here too.
    for (const char *line : {"zoradoza_findings{kind=\"forgottenServer\"} 2\n", "zoradoza_findings{kind=\"swap\"} 1\n",
                             "zoradoza_findings{kind=\"stuck\"} 0\n", "zoradoza_findings{kind=\"idleDaemon\"} 0\n",
                             "zoradoza_findings{kind=\"runawayAgent\"} 0\n", "zoradoza_findings{kind=\"waitLoop\"} 0\n",
                             "zoradoza_findings{kind=\"busyContainer\"} 0\n", "zoradoza_findings{kind=\"memoryGrowth\"} 1\n",
                             "zoradoza_findings{kind=\"heat\"} 1\n"})
        EXPECT_TRUE(text.contains(line)) << line << "\n" << text.toStdString();
    // Together with the lines above this rules out a kind written twice: there must be exactly one
    // series for each kind in the list.
    EXPECT_EQ(text.count("zoradoza_findings{"), qsizetype(std::size(allFindingKinds)));
}

TEST(MetricsText, WaitingAsTheKernelMeasuresIt)
{
    Stats stats{.cpus = 2};
    // Memory has no figure at all, while `full` for the CPU is a measured zero. The first must
    // give no series and the second a series with the value 0.
    stats.pressure = {.cpu = Stall{.some = 0.62, .full = 0}, .io = Stall{.some = 0.51, .full = 0.4}, .memory = std::nullopt,
                      .swapIn = 2048.0, .swapOut = 0.0};
    // 12.5 MiB a second is 12.5 × 1048576 = 13107200 bytes, which must be written in plain digits,
    // without an exponent.
    const QByteArray text = metricsText(metricsOf(machineOf({{.name = QStringLiteral("fio"), .diskWrite = 12.5 * 1048576}}, {}, stats), {}, {}));
    for (const char *line : {"zoradoza_pressure_ratio{resource=\"cpu\",kind=\"some\"} 0.62\n",
                             "zoradoza_pressure_ratio{resource=\"cpu\",kind=\"full\"} 0\n",
                             "zoradoza_pressure_ratio{resource=\"io\",kind=\"full\"} 0.4\n",
                             "zoradoza_swap_paging_bytes_per_second{direction=\"in\"} 2048\n",
                             "zoradoza_app_disk_bytes_per_second{app=\"fio\",direction=\"write\"} 13107200\n"})
        EXPECT_TRUE(text.contains(line)) << line << "\n" << text.toStdString();
    // A resource the kernel gives no figure for has no series, rather than a zero that would
    // read as "nothing waits".
    EXPECT_FALSE(text.contains("resource=\"memory\"")) << text.toStdString();

    // Without pressure files (macOS, older kernels) the families are left out.
    const QByteArray none = metricsText(metricsOf(machineOf({}), {}, {}));
    EXPECT_FALSE(none.contains("zoradoza_pressure_ratio"));
    EXPECT_FALSE(none.contains("zoradoza_swap_paging_bytes_per_second"));
}

TEST(MetricsText, FolderSizesFromTheMeasurementOrTheLatestSample)
{
    History history;
    // The later of the two samples is the larger one, so 6 GiB in the result shows that the latest
    // sample was used. For the downloads the history says 2 GiB and the folder itself 3 GiB: the
    // fresh measurement must win.
    addSample(history, QStringLiteral("/h/.cache"), 1000, 5 * GiB);
    addSample(history, QStringLiteral("/h/.cache"), 1000 + 7200, 6 * GiB);
    addSample(history, QStringLiteral("/h/Downloads"), 1000, 2 * GiB);
    const QList<Folder> folders{
        {.name = QStringLiteral("Cache delle app"), .path = QStringLiteral("/h/.cache")},          // being measured
        {.name = QStringLiteral("Download"), .path = QStringLiteral("/h/Downloads"), .bytes = 3 * GiB}, // measured now
        {.name = QStringLiteral("Mai misurata"), .path = QStringLiteral("/h/new")},                // no sample yet
    };
    const QList<MetricFamily> families = metricsOf(machineOf({}), history, folders);
    const MetricFamily *sizes = family(families, u"zoradoza_folder_size_bytes");
    ASSERT_TRUE(sizes);
    // Three folders give two samples: the one with neither a measurement nor a history is left out
    // instead of being reported as 0 bytes.
    ASSERT_EQ(sizes->samples.size(), 2);
    // The labels are compared as a list, so their order counts too: the folder's name first, then
    // its path.
    EXPECT_EQ(sizes->samples[0].labels, (QList<std::pair<QString, QString>>{{QStringLiteral("folder"), QStringLiteral("Cache delle app")},
                                                                           {QStringLiteral("path"), QStringLiteral("/h/.cache")}}));
    EXPECT_DOUBLE_EQ(sizes->samples[0].value, double(6 * GiB));
    EXPECT_DOUBLE_EQ(sizes->samples[1].value, double(3 * GiB));
}

TEST(MetricsText, TimeUntilFullOnlyWhileTheDiskGrows)
{
    const qint64 day = 24 * 3600;
    const Stats stats{.diskFree = 10 * GiB, .diskTotal = 100 * GiB};
    History growing;
    // The growth rate comes from these samples of used space, with times in seconds, while the
    // space still free comes from `stats`. The result is 10 / 5 = 2 days, or 172800 seconds.
    addSample(growing, diskUsedKey, 0, 80 * GiB);
    addSample(growing, diskUsedKey, 2 * day, 90 * GiB); // 5 GiB a day
    const QList<MetricFamily> families = metricsOf(machineOf({}, {}, stats), growing, {});
    const MetricFamily *full = family(families, u"zoradoza_disk_full_in_seconds");
    ASSERT_TRUE(full);
    EXPECT_DOUBLE_EQ(full->samples[0].value, 2.0 * double(day)); // 10 GiB free at 5 GiB a day

    History shrinking;
    addSample(shrinking, diskUsedKey, 0, 90 * GiB);
    addSample(shrinking, diskUsedKey, 2 * day, 80 * GiB);
    // A disk that is emptying has no moment at which it will be full, so the whole family is
    // missing; a zero or negative value would be misleading.
    EXPECT_FALSE(family(metricsOf(machineOf({}, {}, stats), shrinking, {}), u"zoradoza_disk_full_in_seconds"));
}

TEST(MetricsText, LabelValuesEscaped)
{
    // The row with a backslash followed by a quote pins the order of the escaping. The right
    // result is two backslashes, then a backslash and the quote. Escaping the quote first and the
    // backslashes afterwards would double the added backslash too, giving four backslashes and a
    // bare quote that ends the label early.
    const struct
    {
        QString value;
        QString escaped;
    } rows[] = {
        {QStringLiteral("plain"), QStringLiteral("plain")},
        {QStringLiteral("say \"hi\""), QStringLiteral("say \\\"hi\\\"")},
        {QStringLiteral("C:\\temp"), QStringLiteral("C:\\\\temp")},
        {QStringLiteral("two\nlines"), QStringLiteral("two\\nlines")},
        {QStringLiteral("\\\""), QStringLiteral("\\\\\\\"")},
        {QStringLiteral("Perché è lento · {x=1}"), QStringLiteral("Perché è lento · {x=1}")},
    };
    for (const auto &row : rows)
        EXPECT_EQ(escapeLabelValue(row.value), row.escaped) << row.value.toStdString();
}

// The real parser and linter of the format: HELP and TYPE for every family, base units, and
// label values that would break a naive writer.
TEST(MetricsText, PromtoolFindsNoProblem)
{
    // The first name holds a quote, a backslash and a newline, the three characters that need
    // escaping; the second is not ASCII and the third is empty.
    const QList<Group> groups{app(QStringLiteral("Server \"dev\" C:\\x\nnext"), 3 * GiB, 250),
                              app(QStringLiteral("Perché · 日本"), GiB, 0.5), app(QString(), 1, 0)};
    const QList<Finding> findings{{.kind = FindingKind::stuck}};
    History history;
    addSample(history, diskUsedKey, 0, 80 * GiB);
    // Used space grows by 1 GiB in two hours, so that there is a forecast and its family is
    // checked as well.
    addSample(history, diskUsedKey, 7200, 81 * GiB);
    addSample(history, QStringLiteral("/h/a \"b\""), 0, GiB);
    Stats stats{.memTotal = 8 * GiB, .swapUsed = 0, .swapTotal = 0, .diskFree = 20 * GiB, .diskTotal = 100 * GiB, .cpus = 4, .load = 0.25};
    stats.pressure = {.cpu = Stall{.some = 0.015, .full = 0}, .io = Stall{.some = 0.5, .full = 0.25},
                      .memory = Stall{.some = 0, .full = 0}, .swapIn = 0.0, .swapOut = 4096.0};
    const QByteArray text = metricsText(
        metricsOf(machineOf(groups, findings, stats), history, {{.name = QStringLiteral("Weird\\name"), .path = QStringLiteral("/h/a \"b\"")}}));
    // These two families appear only when the history and the folders provide for them. Without
    // the assertions a text lacking them could satisfy promtool without their format ever having
    // been looked at.
    ASSERT_TRUE(text.contains("zoradoza_disk_full_in_seconds ")) << text.toStdString();
    ASSERT_TRUE(text.contains("zoradoza_folder_size_bytes{")) << text.toStdString();
    const std::optional<Check> check = promtool(text);
    if (!check)
        GTEST_SKIP() << "promtool is not installed (Debian package prometheus, installed by scripts/setup.sh)";
    EXPECT_EQ(check->status, 0) << check->output.toStdString() << "\n" << text.toStdString();
    // promtool prints its remarks about names and help texts, so the output has to be empty in
    // addition to the exit status being 0.
    EXPECT_TRUE(check->output.trimmed().isEmpty()) << check->output.toStdString();
}

TEST(MetricsJson, SameSeriesForScripts)
{
    const QByteArray json = metricsJson(metricsOf(machineOf({app(QStringLiteral("a\"b"), 1024, 50)}), {}, {})).toJson();
    // The expected pieces contain no spaces, so the JSON has to be compact, with the verdict
    // first, `name` at the start of each family shown and `labels` before `value`.
    EXPECT_TRUE(json.startsWith("{\"metrics\":[{\"name\":\"zoradoza_verdict_severity\",")) << json.toStdString();
    EXPECT_TRUE(json.contains("{\"name\":\"zoradoza_app_cpu_ratio\",")) << json.toStdString();
    EXPECT_TRUE(json.contains("{\"labels\":{\"app\":\"a\\\"b\"},\"value\":0.5}")) << json.toStdString();
}

// Each test gets a fixture of its own and so a new, empty folder, which QTemporaryDir removes with
// its contents at the end. That lets the tests compare the complete folder listing.
class MetricsFile : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString file() const { return dir.path() + QStringLiteral("/zoradoza.prom"); }
    QByteArray contents() const
    {
        // A file that cannot be opened reads as empty. The callers compare with text that is not
        // empty, so a missing file makes them fail.
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(MetricsFile, ReplacesTheFileAndLeavesNothingElse)
{
    writeMetricsFile(dir.path(), "zoradoza_cpu_cores 4\n");
    writeMetricsFile(dir.path(), "zoradoza_cpu_cores 8\n");
    EXPECT_EQ(contents(), "zoradoza_cpu_cores 8\n");
    // Hidden entries are listed too, so that a temporary file whose name starts with a dot would
    // also be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("zoradoza.prom")});
    // node_exporter usually runs as its own user: the file must be readable by others.
    EXPECT_TRUE(QFileInfo(file()).permissions().testFlag(QFile::ReadOther));
}

TEST_F(MetricsFile, ReplacesAFileOthersCannotWrite)
{
    writeMetricsFile(dir.path(), "old\n");
    // An ordinary user can no longer open the file for writing, not even its owner. Renaming
    // another file over it still works, because that needs write permission on the folder and not
    // on the file.
    QFile::setPermissions(file(), QFile::ReadOwner);
    writeMetricsFile(dir.path(), "new\n");
    EXPECT_EQ(contents(), "new\n");
}

TEST_F(MetricsFile, AMissingFolderFailsNamingIt)
{
    const QString missing = dir.path() + QStringLiteral("/missing");
    // Caught by hand and not with EXPECT_THROW, because the message matters too: it must name the
    // folder so that the user can see which one is meant.
    try {
        writeMetricsFile(missing, "x 1\n");
        FAIL() << "no error";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(missing)) << error.message().toStdString();
    }
    // The write must not create the folder it was given.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(MetricsFile, AFailedRenameLeavesTheOldFileAndNoTemporary)
{
    // A folder in the way of the file: the rename fails after the temporary file was written.
    QDir(dir.path()).mkdir(QStringLiteral("zoradoza.prom"));
    // The file inside shows afterwards that the folder in the way was neither emptied nor
    // replaced.
    QFile(dir.path() + QStringLiteral("/zoradoza.prom/keep")).open(QIODevice::WriteOnly);
    EXPECT_THROW(writeMetricsFile(dir.path(), "x 1\n"), Error);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("zoradoza.prom")});
    EXPECT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/zoradoza.prom/keep")));
}

// The shared collector folder, where the user's folder for the file may be replaced by a link
// someone planted, to have the file written (and, once written, read or replaced) elsewhere.
TEST_F(MetricsFile, AFolderThatIsALinkIsNotWrittenThrough)
{
    const QString target = dir.path() + QStringLiteral("/elsewhere");
    const QString planted = dir.path() + QStringLiteral("/textfile");
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(QFile::link(target, planted));
    // The link leads to an existing folder this user can write to, so the link itself is the only
    // reason for the error. The empty listing below also covers a temporary file written before
    // the refusal.
    EXPECT_THROW(writeMetricsFile(planted, "x 1\n"), Error);
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(MetricsFile, AFolderAnotherUserMadeIsRefused)
{
    // Creating a folder as another user needs rights that an ordinary test run may lack; the test
    // is then skipped with the reason.
    if (const auto reason = test::cannotPlayOtherUsers())
        GTEST_SKIP() << reason->toStdString();
    // Made first by someone else, open to everyone, in a folder everyone may write.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
    const QString theirs = dir.path() + QStringLiteral("/textfile");
    // mkdir's -m sets the mode whatever the umask is. With 0777 this user could write into the
    // folder, so the refusal can come only from who owns it, not from missing permissions.
    const QStringList command = test::asUser(test::strangerId, QStringLiteral("/bin/mkdir"), {QStringLiteral("-m"), QStringLiteral("0777"), theirs});
    ASSERT_EQ(QProcess::execute(command.first(), command.mid(1)), 0);
    try {
        writeMetricsFile(theirs, "x 1\n");
        FAIL() << "written into another user's folder";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(theirs)) << error.message().toStdString();
    }
    EXPECT_EQ(QDir(theirs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

} // namespace
