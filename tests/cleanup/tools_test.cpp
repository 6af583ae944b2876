/*
 * Checks how cleanup candidates are worked out from what two command line tools report: xcrun for
 * simulators and docker for container data. The scan tests put a substitute script under a
 * temporary tool root, hand a Runner on that root to the function under test, await the result and
 * compare its candidates. The substitute also records its arguments, so several tests prove which
 * commands ran and in what order. The Docker size parsers are tested directly on text. Throughout,
 * a tool that is absent or reports failure gives an empty list, while output of an unexpected
 * shape, an impossible size or a tool that cannot start raises Error.
 */
#include "app/cleanup/tools.h"
#include "app/platform/error.h"
#include "tests/support/async.h"
#include "tests/support/captures.h"
#include "tests/support/files.h"
#include "tests/support/printers.h"
#include "tests/support/tools.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zoradoza;
using namespace zoradoza::cleanup;
using namespace Qt::StringLiterals;

namespace {

const QString kXcrun = u"/usr/bin/xcrun"_s;
// These argument lists are compared whole with the recorded calls, so a changed flag or order in
// the program fails the tests. The patterns in addXcrun spell out the same commands and have to
// change along with them.
const QStringList kUnavailable{u"simctl"_s, u"list"_s, u"devices"_s, u"unavailable"_s, u"-j"_s};
const QStringList kRuntimes{u"simctl"_s, u"runtime"_s, u"list"_s, u"-j"_s};
const QStringList kDevices{u"simctl"_s, u"list"_s, u"devices"_s, u"-j"_s};
// The template prints type and reclaimable size with a tab between them, the two-column text that
// parseDockerReclaimable reads.
const QStringList kDockerDf{u"system"_s, u"df"_s, u"--format"_s, u"{{.Type}}\t{{.Reclaimable}}"_s};

QString fixturePath(const char *name)
{
    // The compiler joins the two adjacent literals before QStringLiteral sees them, so
    // ZORADOZA_FIXTURES has to be a string literal, not a variable.
    return QStringLiteral(ZORADOZA_FIXTURES "/cleanup/") + QString::fromUtf8(name);
}

// A substitute xcrun answering each simctl command with the given file ("" fails the call).
void addXcrun(test::ToolRoot &tools, const QString &unavailable, const QString &runtimes, const QString &devices)
{
    // An empty name becomes "exit 1", otherwise the script prints the file and succeeds. The path
    // sits in single quotes, so it may hold spaces but no single quote.
    const auto answer = [](const QString &file) {
        return file.isEmpty() ? u"exit 1"_s : u"cat '"_s + file + u'\'';
    };
    // "$*" joins the arguments with spaces, and the quoted patterns match that text literally. A
    // command other than these three ends with status 2, so a wrong call fails instead of getting
    // another command's answer.
    tools.addScript(kXcrun, u"case \"$*\" in\n"_s
                                u"'simctl list devices unavailable -j') "_s + answer(unavailable) + u";;\n"_s
                                u"'simctl runtime list -j') "_s + answer(runtimes) + u";;\n"_s
                                u"'simctl list devices -j') "_s + answer(devices) + u";;\n"_s
                                u"*) exit 2;;\nesac\n"_s);
}

// The text in "after" is filler that no test here looks at; the name matters because it begins the
// candidate's label.
Entry entry(const char *name, Mode mode)
{
    return Entry{.name = QString::fromUtf8(name), .after = u"dopo"_s, .mode = mode};
}

// GoogleTest builds a new fixture object for each test, so the tool root and its recorded calls
// start empty. Members are built in the order of declaration: "runner" takes tools.path() and has
// to stay below "tools".
class Simulators : public testing::Test
{
protected:
    // Returns the path in the form addXcrun wants. The loops reuse one file name, which works
    // because each row's scan is awaited before the next row is written.
    QString writeJson(const char *name, const QByteArray &json)
    {
        const QString path = home.path() + u"/"_s + QString::fromUtf8(name);
        test::writeFile(path, json);
        return path;
    }
    test::ToolRoot tools;
    QTemporaryDir home;
    Runner runner{tools.path()};
};

TEST_F(Simulators, UnavailableSimulatorsMakeOneCandidate)
{
    // The two empty names make the other commands fail, so the result can come from the list of
    // unavailable devices alone.
    addXcrun(tools, fixturePath("simctl-unavailable.json"), {}, {});
    const auto found = test::await(unavailableSimulators(runner, entry("Simulatori", Mode::simctl), Places::under(home.path(), Platform::Mac)));
    ASSERT_EQ(found.size(), 1);
    // Three devices become one candidate with their count in the label. Its size stays 0: the scan
    // names the folders without measuring them.
    EXPECT_EQ(found[0].label, u"Simulatori (3)"_s);
    EXPECT_EQ(found[0].mode(), Mode::simctl);
    EXPECT_EQ(found[0].sizeBytes, 0);
    // Sorted first, so the test does not depend on the order in which the scan returns the
    // folders.
    QStringList paths = found[0].paths;
    paths.sort();
    const QString devices = home.path() + u"/Library/Developer/CoreSimulator/Devices/"_s;
    EXPECT_EQ(paths, (QStringList{devices + u"5A1C2D3E-0000-4000-8000-000000000001"_s,
                                  devices + u"5A1C2D3E-0000-4000-8000-000000000002"_s,
                                  devices + u"5A1C2D3E-0000-4000-8000-000000000003"_s}));
    EXPECT_EQ(tools.calls(kXcrun), QList<QStringList>{kUnavailable});
}

TEST_F(Simulators, NothingWhenNoneOrTheToolFails)
{
    struct Row
    {
        const char *what;
        QByteArray output; // empty: the tool fails
    };
    // The last row prints its message and still exits with 0, so it tests the JSON parsing and not
    // the exit status.
    const Row rows[] = {
        {"no unavailable simulator", R"({"devices":{"a":[],"b":[]}})"},
        {"tool fails", ""},
        {"not JSON", "xcrun: error: unable to find utility \"simctl\""},
    };
    for (const Row &row : rows) {
        test::ToolRoot own;
        // An empty output is passed on as an empty file name, which addXcrun turns into a failing
        // command; writeJson is not called for it.
        addXcrun(own, row.output.isEmpty() ? QString() : writeJson("u.json", row.output), {}, {});
        EXPECT_TRUE(test::await(unavailableSimulators(Runner(own.path()), entry("S", Mode::simctl), Places::under(home.path(), Platform::Mac))).isEmpty())
            << row.what;
    }
    // The fixture's own tool root was given no script in this test, so there is no xcrun to find.
    EXPECT_TRUE(test::await(unavailableSimulators(runner, entry("S", Mode::simctl), Places::under(home.path(), Platform::Mac))).isEmpty())
        << "no xcrun at all";
}

// The counterpart of the test above: text that is not JSON means nothing to offer, but valid JSON
// in another shape raises Error, so a changed format is not mistaken for an empty list.
TEST_F(Simulators, UnexpectedShapeFailsTheScan)
{
    // In turn: "devices" as an array, "devices" absent, a device without "udid", a single device
    // where an array of them belongs, and an array at the top level.
    for (const QByteArray &json : {QByteArray(R"({"devices":[]})"), QByteArray(R"({"device":{}})"),
                                   QByteArray(R"({"devices":{"a":[{"name":"x"}]}})"),
                                   QByteArray(R"({"devices":{"a":{"udid":"x"}}})"), QByteArray("[1]")}) {
        test::ToolRoot own;
        addXcrun(own, writeJson("u.json", json), {}, {});
        EXPECT_THROW(test::await(unavailableSimulators(Runner(own.path()), entry("S", Mode::simctl), Places::under(home.path(), Platform::Mac))), Error)
            << json.toStdString();
    }
}

// A device id that would lead out of the devices folder is not made into a path.
TEST_F(Simulators, DeviceIdCannotLeaveTheDevicesFolder)
{
    // Joined to the devices folder, the first id would climb three levels and the second one
    // level; "OK-1" is a plain folder name.
    addXcrun(tools, writeJson("u.json", R"({"devices":{"a":[{"udid":"../../../Documents"},{"udid":".."},{"udid":"OK-1"}]}})"), {}, {});
    const auto found = test::await(unavailableSimulators(runner, entry("S", Mode::simctl), Places::under(home.path(), Platform::Mac)));
    ASSERT_EQ(found.size(), 1);
    // The count covers all three listed devices, while the paths hold just the one id that was
    // accepted, so the two numbers may differ.
    EXPECT_EQ(found[0].label, u"S (3)"_s);
    EXPECT_EQ(found[0].paths, QStringList{home.path() + u"/Library/Developer/CoreSimulator/Devices/OK-1"_s});
}

TEST_F(Simulators, RuntimesNoSimulatorUses)
{
    // This scan needs two answers: the installed runtimes and the devices that use them. The first
    // argument stays empty because the unavailable list plays no part here.
    addXcrun(tools, {}, fixturePath("simctl-runtimes.json"), fixturePath("simctl-devices.json"));
    auto found = test::await(unusedRuntimes(runner, entry("Runtime", Mode::simruntime), Places::under(home.path(), Platform::Mac)));
    // Sorting by label gives the indices below a fixed meaning, whatever order the scan returns.
    std::sort(found.begin(), found.end(), [](const Candidate &a, const Candidate &b) { return a.label < b.label; });
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0].label, u"Runtime: com.apple.platform.watchsimulator 10.5 (21R355)"_s);
    // A size of 0 is accepted and the runtime still offered; RuntimeRules shows that a missing
    // size is an error instead.
    EXPECT_EQ(found[0].sizeBytes, 0);
    EXPECT_EQ(found[1].label, u"Runtime: com.apple.platform.xrsimulator 1.0 (21N301)"_s);
    EXPECT_EQ(found[1].sizeBytes, 8120000000);
    EXPECT_EQ(found[2].label, u"Runtime: iOS 16.4 (20E247)"_s);
    EXPECT_EQ(found[2].sizeBytes, 6803968000);
    // A runtime is named by its identifier and carries no paths, the reverse of the unavailable
    // simulators, which are given as folders.
    EXPECT_EQ(found[2].identifier, u"1E2F0000-0000-4000-8000-00000000A002"_s);
    EXPECT_TRUE(found[2].paths.isEmpty());
    // The order counts too: runtimes first, then devices, one call for each.
    EXPECT_EQ(tools.calls(kXcrun), (QList<QStringList>{kRuntimes, kDevices}));
}

TEST_F(Simulators, RuntimeRules)
{
    // With no devices at all no runtime is in use, so the rows below differ through the runtime's
    // own fields alone.
    const QString devices = writeJson("d.json", R"({"devices":{}})");
    struct Row
    {
        const char *what;
        QByteArray runtimes;
        bool throws;
        int candidates;
    };
    // The size is checked for deletable runtimes only: without one, a deletable runtime raises
    // Error and another is passed over. "deletable" has to be the JSON value true, as the string
    // "true" does not count. A missing "identifier" still gives a candidate, one without an
    // identifier.
    const Row rows[] = {
        {"size missing", R"({"k":{"deletable":true,"runtimeIdentifier":"r"}})", true, 0},
        {"size a string", R"({"k":{"deletable":true,"runtimeIdentifier":"r","sizeBytes":"5"}})", true, 0},
        {"size missing but not deletable", R"({"k":{"deletable":false,"runtimeIdentifier":"r"}})", false, 0},
        {"deletable as a string", R"({"k":{"deletable":"true","runtimeIdentifier":"r","sizeBytes":5}})", false, 0},
        {"no identifier", R"({"k":{"deletable":true,"runtimeIdentifier":"r","sizeBytes":5}})", false, 1},
        {"size beyond any disk", R"({"k":{"deletable":true,"runtimeIdentifier":"r","sizeBytes":1e300}})", true, 0},
        {"size negative", R"({"k":{"deletable":true,"runtimeIdentifier":"r","sizeBytes":-5}})", true, 0},
    };
    for (const Row &row : rows) {
        test::ToolRoot own;
        addXcrun(own, {}, writeJson("r.json", row.runtimes), devices);
        if (row.throws) {
            EXPECT_THROW(test::await(unusedRuntimes(Runner(own.path()), entry("R", Mode::simruntime), Places::under(home.path(), Platform::Mac))), Error) << row.what;
            // Goes on to the next row, since the scan below would throw again outside
            // EXPECT_THROW.
            continue;
        }
        const auto found = test::await(unusedRuntimes(Runner(own.path()), entry("R", Mode::simruntime), Places::under(home.path(), Platform::Mac)));
        ASSERT_EQ(found.size(), row.candidates) << row.what;
        // Guards found[0], because rows that expect no candidate leave the list empty.
        if (row.candidates) {
            EXPECT_FALSE(found[0].identifier.has_value());
        }
    }
    // Without the device list nothing tells which runtimes are in use, so none is offered, even
    // though this one is deletable and has a size.
    test::ToolRoot failing;
    addXcrun(failing, {}, writeJson("r.json", R"({"k":{"deletable":true,"sizeBytes":5}})"), {});
    EXPECT_TRUE(test::await(unusedRuntimes(Runner(failing.path()), entry("R", Mode::simruntime), Places::under(home.path(), Platform::Mac))).isEmpty())
        << "device list fails";
}

TEST_F(Simulators, LinuxHasNoSimulatorTool)
{
    // All three commands would succeed here, so the empty results come from the platform. The last
    // check proves it: xcrun was not started once.
    addXcrun(tools, fixturePath("simctl-unavailable.json"), fixturePath("simctl-runtimes.json"), fixturePath("simctl-devices.json"));
    EXPECT_TRUE(test::await(unavailableSimulators(runner, entry("S", Mode::simctl), Places::under(home.path(), Platform::Linux))).isEmpty());
    EXPECT_TRUE(test::await(unusedRuntimes(runner, entry("R", Mode::simruntime), Places::under(home.path(), Platform::Linux))).isEmpty());
    EXPECT_TRUE(tools.calls(kXcrun).isEmpty());
}

TEST(ParseDockerSize, DecimalUnits)
{
    // 0.0000005MB is half a byte and rounds up to 1. Text without a known unit counts as 0 and not
    // as an error, which covers "12" and the binary unit in "1.2GiB".
    const std::pair<const char *, qint64> rows[] = {
        {"2.345GB (67%)", 2'345'000'000},
        {"512kB", 512'000},
        {"512KB", 512'000},
        {"0B", 0},
        {"1.5 MB", 1'500'000},
        {"3TB", 3'000'000'000'000},
        {"12B", 12},
        {"0.0000005MB", 1},
        {"", 0},
        {"n/a", 0},
        {"12", 0},
        {"1.2GiB", 0},
        // what the tool prints when its own count goes wrong: nothing to reclaim, not 9 bytes
        {"-2.431e+09 B (-24%)", 0},
        {"-2.5e+08 B (-8%)", 0},
    };
    for (const auto &[text, bytes] : rows)
        EXPECT_EQ(parseDockerSize(QString::fromUtf8(text)), bytes) << text;
    // Not a number, or more bytes than any disk holds (the product would not fit in qint64).
    for (const char *text : {"1.2.3GB", "99999999999TB", "1000000TB"})
        EXPECT_THROW(parseDockerSize(QString::fromUtf8(text)), Error) << text;
}

TEST(ParseDockerReclaimable, SumsAllButVolumesAndRefusesAnImpossibleSum)
{
    // The expected total equals 2.345GB plus 512kB: 2,345,000,000 + 512,000.
    EXPECT_EQ(parseDockerReclaimable(test::fixture(u"cleanup/docker-df.txt"_s)), 2'345'512'000);
    // Each row alone is a size; their sum is not one any disk holds.
    EXPECT_THROW(parseDockerReclaimable(u"Images\t900000TB\nContainers\t900000TB\n"_s), Error);
}

// `docker system df` as people captured it (tests/fixtures/docker/real/SOURCES), in the two
// columns the program asks for.
TEST(ParseDockerReclaimable, RealCaptures)
{
    // Each number is the sum over one whole capture, so a row that is missed, or volumes counted
    // by mistake, changes it.
    const std::pair<const char *, qint64> rows[] = {
        {"for-mac-1168.txt", 0},
        {"moby-30975.txt", 0},
        {"cli-942.txt", 1'129'000'000},
        {"socktainer-191.txt", 668'500'000},
    };
    for (const auto &[file, bytes] : rows) {
        // Rebuilds the text the program would get from its own template: type, tab, reclaimable
        // size, line end. The captures hold the full table, so the two columns are picked by their
        // headings.
        QString text;
        for (const QStringList &cells : test::cellsUnderHeadings(test::fixture(u"docker/real/"_s + QString::fromUtf8(file)),
                                                                 {u"TYPE"_s, u"RECLAIMABLE"_s}))
            text += cells[0] + u'\t' + cells[1] + u'\n';
        EXPECT_EQ(parseDockerReclaimable(text), bytes) << file;
    }
}

// As in Simulators, "runner" is built from tools.path() and has to be declared after "tools".
class Docker : public testing::Test
{
protected:
    test::ToolRoot tools;
    QTemporaryDir home;
    Runner runner{tools.path()};
};

TEST_F(Docker, ReclaimableDataWithoutVolumes)
{
    tools.add(u"/usr/local/bin/docker"_s, test::fixture(u"cleanup/docker-df.txt"_s));
    // The size is the one parseDockerReclaimable gives for the same fixture above, so this test
    // covers the way from the process to the candidate.
    const auto found = test::await(dockerReclaimable(runner, entry("Docker", Mode::docker), Places::under(home.path(), Platform::Mac)));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].label, u"Docker"_s);
    EXPECT_EQ(found[0].sizeBytes, 2'345'512'000);
    EXPECT_TRUE(found[0].paths.isEmpty());
    EXPECT_EQ(tools.calls(u"/usr/local/bin/docker"_s), QList<QStringList>{kDockerDf});
}

TEST_F(Docker, NothingToOffer)
{
    struct Row
    {
        const char *what;
        QString output;
        int exitCode;
    };
    // The first row ends its lines with CR LF and has 9GB in volumes, which are left out, so the
    // sum is 0 and no candidate is made. A non-zero exit status, as in the second row, also means
    // nothing to offer.
    const Row rows[] = {
        {"only volumes reclaimable", u"Images\t0B (0%)\r\nLocal Volumes\t9GB (100%)\r\n"_s, 0},
        {"daemon not running", u"Cannot connect to the Docker daemon"_s, 1},
        {"empty output", QString(), 0},
    };
    for (const Row &row : rows) {
        test::ToolRoot own;
        own.add(u"/opt/homebrew/bin/docker"_s, row.output, row.exitCode);
        EXPECT_TRUE(test::await(dockerReclaimable(Runner(own.path()), entry("D", Mode::docker), Places::under(home.path(), Platform::Mac))).isEmpty())
            << row.what;
    }
    // Each row had a tool root of its own; the fixture's is still empty, so this is the case of no
    // docker at all.
    EXPECT_TRUE(test::await(dockerReclaimable(runner, entry("D", Mode::docker), Places::under(home.path(), Platform::Mac))).isEmpty())
        << "no container tool";
}

TEST_F(Docker, LookedUpInOrderUnderTheToolRoot)
{
    // Linux also looks in /usr/bin; macOS does not.
    tools.add(u"/usr/bin/docker"_s, u"Images\t1GB\n"_s);
    // The one docker present is in /usr/bin, so an empty result shows that this place is not
    // searched on macOS.
    EXPECT_FALSE(dockerTool(runner, home.path(), Platform::Mac).has_value());
    const auto onLinux = dockerTool(runner, home.path(), Platform::Linux);
    ASSERT_TRUE(onLinux.has_value());
    EXPECT_EQ(onLinux->path, u"/usr/bin/docker"_s);
    // The path comes back without the root in front, and the runner keeps the root, so the two
    // belong together when the tool is started.
    EXPECT_EQ(onLinux->runner.toolRoot(), tools.path());
    // A folder where the tool should be does not count.
    test::makeDir(tools.path() + u"/usr/local/bin/docker"_s);
    // The folder just made is at a place that is searched; it is passed over and the search goes
    // on to /usr/bin.
    EXPECT_EQ(dockerTool(runner, home.path(), Platform::Linux)->path, u"/usr/bin/docker"_s);
    tools.add(u"/opt/homebrew/bin/docker"_s, QString());
    // The folder in /usr/local/bin is still there, so macOS passes over it as well.
    EXPECT_EQ(dockerTool(runner, home.path(), Platform::Mac)->path, u"/opt/homebrew/bin/docker"_s);
}

// A tool in the home folder is found by its real path, so the tool root must not be put in front
// of it again. dockerTool therefore returns a runner with an empty root along with the path.
TEST_F(Docker, ToolInTheHomeFolderStartsAsItIs)
{
    test::ToolRoot homeTools;
    const QString inHome = home.path() + u"/.docker/bin/docker"_s;
    homeTools.add(inHome, u"Build Cache\t5MB\n"_s);
    // The substitute lives at homeTools.path() + inHome; point HOME there.
    const QString fakeHome = homeTools.path() + home.path();
    // The runner's own root holds no docker, so the search has to reach the home folder.
    const auto tool = dockerTool(runner, fakeHome, Platform::Mac);
    ASSERT_TRUE(tool.has_value());
    EXPECT_EQ(tool->path, fakeHome + u"/.docker/bin/docker"_s);
    EXPECT_TRUE(tool->runner.toolRoot().isEmpty());
    const auto found = test::await(dockerReclaimable(runner, entry("D", Mode::docker), Places::under(fakeHome, Platform::Mac)));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].sizeBytes, 5'000'000);
    // The substitute records its calls under the name it was added with, which is "inHome" and not
    // the longer path it was started by.
    EXPECT_EQ(homeTools.calls(inHome), QList<QStringList>{kDockerDf});
}

TEST_F(Docker, ToolThatCannotStartFailsTheScan)
{
    // A plain file at a searched place is taken for the tool but cannot be started. That raises
    // Error, unlike an absent docker or one that exits with a failure, which give an empty list.
    test::writeFile(tools.path() + u"/usr/local/bin/docker"_s, "not executable");
    EXPECT_THROW(test::await(dockerReclaimable(runner, entry("D", Mode::docker), Places::under(home.path(), Platform::Mac))), Error);
}

} // namespace
