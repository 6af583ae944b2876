#include "app/reading/detectors.h"
#include "app/reading/format.h"
#include "app/reading/grouping.h"
#include "app/reading/verdict.h"
#include "tests/reading/records.h"
#include "tests/support/units.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zoradoza;
using namespace Qt::Literals::StringLiterals;
using test::FindingRow;

namespace {

using test::GiB;

// Pids of the desk every scene starts from: a terminal with a shell, Claude Code and Codex in it.
constexpr qint64 terminal = 100, shell = 101, claude = 200, codex = 300, xcode = 400;

QList<Proc> desk()
{
    return {
        {.pid = terminal, .ppid = 1, .elapsed = 90000,
         .args = u"/System/Applications/Utilities/Terminal.app/Contents/MacOS/Terminal"_s},
        {.pid = shell, .ppid = terminal, .elapsed = 90000, .args = u"-zsh"_s},
        {.pid = claude, .ppid = shell, .elapsed = 9000, .args = u"claude"_s},
        {.pid = codex, .ppid = shell, .elapsed = 9000, .args = u"/opt/homebrew/bin/codex"_s},
    };
}

QList<Proc> with(QList<Proc> procs, const QList<Proc> &more)
{
    procs.append(more);
    return procs;
}

std::vector<FindingRow> findingsOf(const QList<Proc> &procs, const Stats &stats = {}, const QList<qint64> &history = {})
{
    return test::rows(detect(procs, groupByApp(procs), stats, history));
}

std::vector<FindingRow> ofKind(const std::vector<FindingRow> &all, FindingKind kind)
{
    std::vector<FindingRow> some;
    std::copy_if(all.begin(), all.end(), std::back_inserter(some), [&](const FindingRow &f) { return f.kind == kind; });
    return some;
}

const QString simArgs = u"/Library/Developer/PrivateFrameworks/CoreSimulator.framework/Resources/bin/launchd_sim "
                        u"/Users/me/Library/Developer/CoreSimulator/Devices/A1/data/var/run/launchd_bootstrap.plist"_s;
const QString emulatorArgs = u"/Users/me/Library/Android/sdk/emulator/qemu/darwin-aarch64/qemu-system-aarch64 -avd Pixel_7"_s;
const QString xcodebuildArgs = u"/Applications/Xcode.app/Contents/Developer/usr/bin/xcodebuild -scheme App build"_s;

// `count` processes running `args` under `parent`, pids from `first` on.
QList<Proc> several(int count, qint64 first, qint64 parent, const QString &args)
{
    QList<Proc> procs;
    for (int i = 0; i < count; ++i)
        procs.append({.pid = first + i, .ppid = parent, .cpu = 5, .elapsed = 600, .args = args});
    return procs;
}

TEST(Since, DurationWords)
{
    const struct
    {
        qint64 seconds;
        const char16_t *text;
    } cases[] = {
        {0, u"0 minuti"},      {1801, u"30 minuti"},   {3599, u"59 minuti"},  {3600, u"un'ora"},
        {7199, u"un'ora"},     {7200, u"2 ore"},       {172799, u"47 ore"},   {172800, u"2 giorni"},
        {500000, u"5 giorni"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(since(c.seconds), QString::fromUtf16(c.text)) << c.seconds;
}

TEST(Detect, NothingToReport)
{
    EXPECT_TRUE(detect({}, {}, {}, {}).isEmpty());
    EXPECT_TRUE(findingsOf(desk(), {.memTotal = 16 * GiB, .swapUsed = 0, .swapTotal = 2 * GiB}, {0, 0, 0}).empty());
}

TEST(Detect, StuckTestOrBuild)
{
    const QString tail = u" Un test o una build di solito dura pochi minuti."_s;
    const struct
    {
        const char *what;
        Proc proc;
        std::vector<FindingRow> expected;
    } cases[] = {
        {"phpunit just past both limits",
         {.pid = 500, .ppid = claude, .cpu = 80.1, .elapsed = 1801, .args = u"php vendor/bin/phpunit"_s},
         {{.kind = FindingKind::stuck, .group = u"PHPUnit (test)"_s,
           .text = u"PHPUnit (test) è bloccato da 30 minuti con la CPU al massimo, avviati da Claude Code."_s + tail,
           .severity = Severity::bad, .action = u"Chiudi"_s, .pids = {500}}}},
        {"processor exactly 80",
         {.pid = 500, .ppid = claude, .cpu = 80.0, .elapsed = 5000, .args = u"php vendor/bin/phpunit"_s}, {}},
        {"running exactly 30 minutes",
         {.pid = 500, .ppid = claude, .cpu = 99, .elapsed = 1800, .args = u"php vendor/bin/phpunit"_s}, {}},
        {"runner as a whole word, no launcher",
         {.pid = 500, .ppid = 1, .cpu = 95, .elapsed = 4000, .args = u"node /app/node_modules/.bin/jest --ci"_s},
         {{.kind = FindingKind::stuck, .group = u"Node.js"_s,
           .text = u"Node.js è bloccato da un'ora con la CPU al massimo."_s + tail,
           .severity = Severity::bad, .action = u"Chiudi"_s, .pids = {500}}}},
        {"a build in the terminal",
         {.pid = 500, .ppid = shell, .cpu = 400, .elapsed = 7300, .args = u"cargo build --release"_s},
         {{.kind = FindingKind::stuck, .group = u"cargo"_s,
           .text = u"cargo è bloccato da 2 ore con la CPU al massimo, avviati da Terminale."_s + tail,
           .severity = Severity::bad, .action = u"Chiudi"_s, .pids = {500}}}},
        {"runner name inside a longer word",
         {.pid = 500, .ppid = 1, .cpu = 95, .elapsed = 4000, .args = u"node /app/node_modules/.bin/jestful"_s}, {}},
        {"runner name with a suffix",
         {.pid = 500, .ppid = 1, .cpu = 95, .elapsed = 4000, .args = u"python3 -m pytest-watch"_s}, {}},
        {"busy but not a test or build",
         {.pid = 500, .ppid = 1, .cpu = 300, .elapsed = 90000, .args = u"/Applications/Xcode.app/Contents/MacOS/Xcode"_s}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ofKind(findingsOf(with(desk(), {c.proc})), FindingKind::stuck), c.expected) << c.what;
}

TEST(Detect, StuckProcessesOfOneGroupMakeOneFinding)
{
    const QList<Proc> procs = with(desk(), {
        {.pid = 600, .ppid = shell, .cpu = 99, .elapsed = 2000, .args = u"/usr/bin/xcodebuild test"_s},
        {.pid = 501, .ppid = claude, .cpu = 99, .elapsed = 2000, .args = u"php vendor/bin/phpunit --filter A"_s},
        {.pid = 502, .ppid = claude, .cpu = 99, .elapsed = 7300, .args = u"php vendor/bin/phpunit --filter B"_s},
        {.pid = 503, .ppid = claude, .cpu = 2, .elapsed = 7300, .args = u"php vendor/bin/phpunit --filter C"_s},
    });
    const std::vector<FindingRow> expected{
        {.kind = FindingKind::stuck, .group = u"xcodebuild"_s,
         .text = u"xcodebuild è bloccato da 33 minuti con la CPU al massimo, avviati da Terminale. Un test o una build di solito dura pochi minuti."_s,
         .severity = Severity::bad, .action = u"Chiudi"_s, .pids = {600}},
        {.kind = FindingKind::stuck, .group = u"PHPUnit (test)"_s,
         .text = u"2 PHPUnit (test) sono bloccati da 2 ore con la CPU al massimo, avviati da Claude Code. Un test o una build di solito dura pochi minuti."_s,
         .severity = Severity::bad, .action = u"Chiudi"_s, .pids = {501, 502}},
    };
    EXPECT_EQ(ofKind(findingsOf(procs), FindingKind::stuck), expected);
}

TEST(Detect, IdleDaemon)
{
    const auto gradle = [](double cpu, qint64 elapsed, qint64 mem) {
        return Proc{.pid = 700, .ppid = 1, .cpu = cpu, .elapsed = elapsed,
                    .args = u"/usr/bin/java -cp gradle-launcher.jar org.gradle.launcher.daemon.bootstrap.GradleDaemon 8.7"_s,
                    .mem = mem};
    };
    const FindingRow found{.kind = FindingKind::idleDaemon, .group = u"Gradle (build Android)"_s,
                           .text = u"Gradle (build Android) tiene occupati 1,0 GB ma non fa niente da 30 minuti."_s,
                           .severity = Severity::warn, .action = u"Chiudi"_s, .pids = {700}};
    const struct
    {
        const char *what;
        QList<Proc> procs;
        std::vector<FindingRow> expected;
    } cases[] = {
        {"just past every limit", {gradle(0.9, 1801, GiB + 1)}, {found}},
        {"processor exactly 1", {gradle(1.0, 1801, GiB + 1)}, {}},
        {"running exactly 30 minutes", {gradle(0, 1800, GiB + 1)}, {}},
        {"exactly 1 GiB", {gradle(0, 1801, GiB)}, {}},
        {"a runtime is no heavy daemon",
         {{.pid = 700, .ppid = 1, .cpu = 0, .elapsed = 90000, .args = u"/usr/bin/java -jar x.jar"_s, .mem = 4 * GiB}}, {}},
        {"memory and processor of the whole group",
         {{.pid = 710, .ppid = 1, .cpu = 0.4, .elapsed = 172800, .args = simArgs, .mem = GiB / 2 + GiB / 10},
          {.pid = 711, .ppid = 1, .cpu = 0.4, .elapsed = 3000, .args = simArgs, .mem = GiB / 2 + GiB / 10}},
         {{.kind = FindingKind::idleDaemon, .group = u"Simulatore iOS"_s,
           .text = u"Simulatore iOS tiene occupati 1,2 GB ma non fa niente da 2 giorni."_s,
           .severity = Severity::warn, .action = u"Chiudi"_s, .pids = {710, 711}}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ofKind(findingsOf(c.procs), FindingKind::idleDaemon), c.expected) << c.what;
}

TEST(Detect, RunawayAgent)
{
    const auto pidsFrom = [](qint64 first, int count) {
        std::vector<qint64> pids;
        for (int i = 0; i < count; ++i)
            pids.push_back(first + i);
        return pids;
    };
    const auto finding = [](const QString &text, std::vector<qint64> pids) {
        return FindingRow{.kind = FindingKind::runawayAgent, .group = std::nullopt,
                          .text = text + u" Probabilmente ne serve uno."_s, .severity = Severity::bad,
                          .action = u"Chiudi tutti"_s, .pids = std::move(pids)};
    };
    const QList<Proc> xcodeApp{{.pid = xcode, .ppid = 1, .args = u"/Applications/Xcode.app/Contents/MacOS/Xcode"_s}};
    const QList<Proc> cursor{{.pid = 900, .ppid = 1, .args = u"/Applications/Cursor.app/Contents/MacOS/Cursor"_s}};
    const QString flutterRun = u"/Users/me/flutter/bin/cache/dart-sdk/bin/dart flutter_tools.snapshot run -d all"_s;
    const struct
    {
        const char *what;
        QList<Proc> procs;
        std::vector<FindingRow> expected;
    } cases[] = {
        {"three simulators", with(desk(), several(3, 1000, codex, simArgs)), {}},
        {"four simulators", with(desk(), several(4, 1000, codex, simArgs)),
         {finding(u"4 simulatori accesi insieme, avviati da Codex."_s, pidsFrom(1000, 4))}},
        {"five builds", with(desk(), several(5, 1000, claude, xcodebuildArgs)),
         {finding(u"5 build accese insieme, avviati da Claude Code."_s, pidsFrom(1000, 5))}},
        {"simulators, emulators and builds",
         with(with(with(desk(), several(2, 1000, claude, simArgs)), several(2, 1010, claude, xcodebuildArgs)),
              several(1, 1020, claude, emulatorArgs)),
         {finding(u"3 simulatori e 2 build accesi insieme, avviati da Claude Code."_s, {1000, 1001, 1010, 1011, 1020})}},
        {"one finding per agent, in order of first appearance",
         with(with(desk(), several(4, 1000, codex, simArgs)), several(4, 1010, claude, xcodebuildArgs)),
         {finding(u"4 simulatori accesi insieme, avviati da Codex."_s, pidsFrom(1000, 4)),
          finding(u"4 build accese insieme, avviati da Claude Code."_s, pidsFrom(1010, 4))}},
        {"Cursor is an agent too", with(cursor, several(4, 1000, 900, flutterRun)),
         {finding(u"4 build accese insieme, avviati da Cursor."_s, pidsFrom(1000, 4))}},
        {"orphan simulators while an agent runs", with(desk(), several(4, 1000, 1, simArgs)),
         {finding(u"4 simulatori accesi insieme, avviati da sessioni AI."_s, pidsFrom(1000, 4))}},
        {"orphan simulators and no agent", several(4, 1000, 1, simArgs), {}},
        {"orphan builds while an agent runs", with(desk(), several(4, 1000, 1, xcodebuildArgs)), {}},
        {"simulators started by Xcode", with(with(desk(), xcodeApp), several(4, 1000, xcode, simArgs)), {}},
        {"simulators started from the terminal", with(desk(), several(4, 1000, shell, simArgs)), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ofKind(findingsOf(c.procs), FindingKind::runawayAgent), c.expected) << c.what;
}

TEST(Detect, WaitLoop)
{
    const QString loop = u"/bin/zsh -c until nc -z localhost 5432; do sleep 1; done"_s;
    const struct
    {
        const char *what;
        Proc proc;
        std::vector<FindingRow> expected;
    } cases[] = {
        {"an hour and a second, started by an agent", {.pid = 800, .ppid = claude, .elapsed = 3601, .args = loop},
         {{.kind = FindingKind::waitLoop, .group = u"zsh"_s,
           .text = u"Una shell aspetta in loop da un'ora (avviata da Claude Code): forse aspetta qualcosa che non arriverà."_s,
           .severity = Severity::warn, .action = u"Chiudi"_s, .pids = {800}}}},
        {"exactly an hour", {.pid = 800, .ppid = claude, .elapsed = 3600, .args = loop}, {}},
        {"no launcher", {.pid = 800, .ppid = 1, .elapsed = 11000, .args = loop},
         {{.kind = FindingKind::waitLoop, .group = u"zsh"_s,
           .text = u"Una shell aspetta in loop da 3 ore: forse aspetta qualcosa che non arriverà."_s,
           .severity = Severity::warn, .action = u"Chiudi"_s, .pids = {800}}}},
        {"sleep before until", {.pid = 800, .ppid = 1, .elapsed = 9000, .args = u"sh -c sleep 5; until true; do :; done"_s}, {}},
        {"not whole words", {.pid = 800, .ppid = 1, .elapsed = 9000, .args = u"/usr/bin/untilsleep"_s}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ofKind(findingsOf(with(desk(), {c.proc})), FindingKind::waitLoop), c.expected) << c.what;
}

TEST(Detect, Swap)
{
    const auto swapOf = [](qint64 used, qint64 total) {
        return Stats{.memTotal = 64 * GiB, .swapUsed = used, .swapTotal = total};
    };
    const QList<Proc> idleDaemons{
        {.pid = 700, .ppid = 1, .elapsed = 9000, .args = u"java org.gradle.launcher.daemon.bootstrap.GradleDaemon"_s, .mem = 3 * GiB},
        {.pid = 701, .ppid = 1, .elapsed = 9000, .args = u"java org.jetbrains.kotlin.daemon.KotlinCompileDaemon"_s, .mem = 2 * GiB},
    };
    const auto swapFinding = [](Severity severity, const QString &text) {
        return FindingRow{.kind = FindingKind::swap, .group = std::nullopt, .text = text, .severity = severity,
                          .action = u""_s, .pids = {}};
    };
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    const struct
    {
        const char *what;
        Stats stats;
        QList<qint64> history;
        std::vector<FindingRow> expected;
    } cases[] = {
        {"ratio exactly 0.8", swapOf(8 * GiB, 10 * GiB), {}, {}},
        {"ratio above 0.8", swapOf(9234284544, 10 * GiB), {},
         {swapFinding(Severity::bad, u"Swap all'86%: 8,6 GB di memoria stanno su disco."_s)}},
        {"percent rounds halves up", swapOf(865, 1000), {},
         {swapFinding(Severity::bad, u"Swap all'87%: < 1 MB di memoria stanno su disco."_s)}},
        {"critical ratio wins over growth", swapOf(9 * GiB, 10 * GiB), {0, GiB, 5 * GiB},
         {swapFinding(Severity::bad, u"Swap al 90%: 9,0 GB di memoria stanno su disco."_s)}},
        {"no swap file", swapOf(0, 0), {}, {}},
        {"growing by more than 1 GiB", swapOf(0, 0), {GiB, GiB + GiB / 2, 2 * GiB + GiB / 10},
         {swapFinding(Severity::warn, u"Lo swap continua a crescere: +1,1 GB di recente."_s)}},
        {"flat samples count as growing", swapOf(0, 0), {GiB, GiB, 3 * GiB},
         {swapFinding(Severity::warn, u"Lo swap continua a crescere: +2,0 GB di recente."_s)}},
        {"growing by exactly 1 GiB", swapOf(0, 0), {GiB, GiB, 2 * GiB}, {}},
        {"a dip in the middle", swapOf(0, 0), {0, 3 * GiB, 2 * GiB}, {}},
        {"only the last three samples", swapOf(0, 0), {9 * GiB, 0, GiB, 2 * GiB + 1},
         {swapFinding(Severity::warn, u"Lo swap continua a crescere: +2,0 GB di recente."_s)}},
        {"two samples", swapOf(0, 0), {0, 5 * GiB}, {}},
        {"absurd samples", swapOf(0, 0), {min, 0, max},
         {swapFinding(Severity::warn, u"Lo swap continua a crescere: +8589934592,0 GB di recente."_s)}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ofKind(findingsOf({}, c.stats, c.history), FindingKind::swap), c.expected) << c.what;

    // Idle daemons are the relief the finding offers.
    const std::vector<FindingRow> relief{
        {.kind = FindingKind::swap, .group = std::nullopt,
         .text = u"Swap al 90%: 9,0 GB di memoria stanno su disco. Chiudere Gradle (build Android) e Kotlin daemon aiuta."_s,
         .severity = Severity::bad, .action = u"Libera la RAM"_s, .pids = {700, 701}}};
    EXPECT_EQ(ofKind(findingsOf(idleDaemons, swapOf(9 * GiB, 10 * GiB)), FindingKind::swap), relief);
    const std::vector<FindingRow> growing{
        {.kind = FindingKind::swap, .group = std::nullopt,
         .text = u"Lo swap continua a crescere: +2,0 GB di recente. Chiudere Kotlin daemon aiuta."_s,
         .severity = Severity::warn, .action = u"Libera la RAM"_s, .pids = {701}}};
    EXPECT_EQ(ofKind(findingsOf({idleDaemons[1]}, swapOf(0, 0), {0, GiB, 2 * GiB}), FindingKind::swap), growing);
}

// A remedy's question names what it closes: the app of a group, the apps a swap finding relieves,
// the processes an agent left running.
TEST(Detect, RemediesNameWhatTheyClose)
{
    const QList<Proc> idle{
        {.pid = 700, .ppid = 1, .elapsed = 9000, .args = u"java org.gradle.launcher.daemon.bootstrap.GradleDaemon"_s, .mem = 3 * GiB},
        {.pid = 701, .ppid = 1, .elapsed = 9000, .args = u"java org.jetbrains.kotlin.daemon.KotlinCompileDaemon"_s, .mem = 2 * GiB},
    };
    const Stats full{.memTotal = 64 * GiB, .swapUsed = 9 * GiB, .swapTotal = 10 * GiB};
    QStringList targets;
    for (const Finding &finding : detect(idle, groupByApp(idle), full, {}))
        targets.append(findingKindName(finding.kind) + u": "_s + finding.target);
    EXPECT_EQ(targets, (QStringList{u"swap: Gradle (build Android) e Kotlin daemon"_s, u"idleDaemon: Gradle (build Android)"_s,
                                    u"idleDaemon: Kotlin daemon"_s}));

    const QList<Proc> runaway = with(desk(), several(3, 1000, claude, simArgs) + several(1, 1100, claude, xcodebuildArgs));
    targets.clear();
    for (const Finding &finding : detect(runaway, groupByApp(runaway), {}, {}))
        targets.append(findingKindName(finding.kind) + u": "_s + finding.target);
    EXPECT_TRUE(targets.contains(u"runawayAgent: 3 simulatori e 1 build"_s)) << targets.join(u'|').toStdString();
}

TEST(Detect, ForgottenServer)
{
    const auto server = [](qint64 elapsed, std::set<int> ports) {
        const QList<Proc> procs{
            {.pid = 950, .ppid = 1, .elapsed = elapsed, .args = u"npm run dev"_s},
            {.pid = 951, .ppid = 950, .elapsed = elapsed - 2, .args = u"node /app/node_modules/.bin/vite --port 5173"_s},
        };
        QList<Group> groups = groupByApp(procs);
        groups.first().ports = std::move(ports);
        return test::rows(detect(procs, groups, {}, {}));
    };
    const auto finding = [](const QString &text) {
        return std::vector<FindingRow>{{.kind = FindingKind::forgottenServer, .group = u"Server di sviluppo"_s,
                                        .text = text, .severity = Severity::warn, .action = u"Chiudi"_s,
                                        .pids = {950, 951}}};
    };
    EXPECT_EQ(server(13 * 3600 + 100, {}), finding(u"Un server di sviluppo è acceso da 13 ore. Te ne sei dimenticato?"_s));
    EXPECT_EQ(server(50400, {5173, 3000}),
              finding(u"Un server di sviluppo è acceso da 14 ore su :3000, :5173. Te ne sei dimenticato?"_s));
    EXPECT_TRUE(server(43200, {5173}).empty());
}

TEST(Detect, MostSevereFirstKeepingDetectorOrder)
{
    const QList<Proc> procs = with(desk(), {
        {.pid = 800, .ppid = 1, .elapsed = 9000, .args = u"sh -c until false; do sleep 9; done"_s},
        {.pid = 700, .ppid = 1, .elapsed = 9000, .args = u"java org.gradle.launcher.daemon.bootstrap.GradleDaemon"_s, .mem = 3 * GiB},
        {.pid = 500, .ppid = claude, .cpu = 99, .elapsed = 4000, .args = u"php vendor/bin/phpunit"_s},
    });
    std::vector<FindingKind> kinds;
    for (const FindingRow &f : findingsOf(procs, {.swapUsed = 9 * GiB, .swapTotal = 10 * GiB}))
        kinds.push_back(f.kind);
    EXPECT_EQ(kinds, (std::vector{FindingKind::stuck, FindingKind::swap, FindingKind::idleDaemon, FindingKind::waitLoop}));
}

} // namespace
