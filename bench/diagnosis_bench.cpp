// The diagnosis of one reading (parse, memory merge, grouping, verdict, findings) against the
// cost of running ps once on this machine: the diagnosis runs every two seconds next to the
// tools, so it should stay a small fraction of them.
//
// The diagnosis remembers what its pattern tables make of each command line, so it is measured
// twice: warm, reading the same machine again and again as the app does every two seconds, and
// cold, where every command line is new, as in the app's first reading.

#include "app/reading/assembly.h"
#include "app/reading/detectors.h"
#include "app/reading/parsers/parsers.h"
#include "app/reading/verdict.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>

using namespace zoradoza;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int processCount = 2000;

struct Texts
{
    QString ps;
    QString top;
    QString sysctl;
    QString df;
    QString lsof;
};

QString etime(qint64 seconds)
{
    const qint64 days = seconds / 86400;
    const QString clock = QString::asprintf("%02lld:%02lld:%02lld", (seconds / 3600) % 24, (seconds / 60) % 60,
                                            seconds % 60);
    return days > 0 ? QString::number(days) + u'-' + clock : clock;
}

// A developer Mac of 2,000 processes: apps with helpers, terminals with shells and agents,
// build daemons, dev servers, test runners, simulators and plain system daemons. A `generation`
// other than 0 ends every command line with an argument naming it, so that no command line of
// one generation was seen in another; it changes no name, launcher or finding.
Texts syntheticMac(qint64 generation = 0)
{
    Texts t;
    QStringList psLines;
    QStringList topLines{u"Processes: 2000 total, 4 running, 1996 sleeping, 9012 threads"_s, u"2024/05/14 16:42:07"_s,
                         u"Load Avg: 14.21, 12.87, 11.02"_s, u""_s, u"PID    MEM"_s};
    QStringList lsofLines;
    qint64 pid = 100;
    qint64 parent = 1;
    const QString suffix = generation == 0 ? QString() : u" --reading="_s + QString::number(generation);
    const auto add = [&](qint64 ppid, double cpu, qint64 elapsed, const QString &args, const QString &mem) {
        psLines.append(QString::asprintf("%5lld %5lld %5.1f ", pid, ppid, cpu) + etime(elapsed).rightJustified(11)
                       + u' ' + args + suffix);
        topLines.append(QString::number(pid).leftJustified(6) + u' ' + mem);
        return pid++;
    };
    psLines.append(u"    0     0  12.3  5-03:12:45 kernel_task"_s + suffix);
    psLines.append(u"    1     0   0.4  5-03:12:45 /sbin/launchd"_s + suffix);
    const QStringList apps{u"Slack"_s, u"Cursor"_s, u"Safari"_s, u"Spotify"_s, u"Notion"_s, u"Figma"_s, u"Mail"_s};
    for (qint64 round = 0; pid < 100 + processCount - 2; ++round) {
        switch (round % 10) {
        case 0: { // an app and three helpers
            const QString app = apps[(round / 10) % apps.size()];
            const QString bundle = u"/Applications/"_s + app + u".app"_s;
            parent = add(1, 1.2, 90000, bundle + u"/Contents/MacOS/"_s + app, u"412M"_s);
            for (const auto kind : {u"GPU", u"Renderer", u"Plugin"})
                add(parent, 0.8, 89990, bundle + u"/Contents/Frameworks/"_s + app + u" Helper ("_s + QString::fromUtf16(kind)
                                            + u").app/Contents/MacOS/"_s + app + u" Helper --type=x"_s, u"188M+"_s);
            break;
        }
        case 4: { // a terminal shell running an agent that started tests and a wait loop
            const qint64 shell = add(parent, 0, 50000, u"-zsh"_s, u"3104K"_s);
            const qint64 agent = add(shell, 3.1, 18000, u"claude"_s, u"412M"_s);
            add(agent, 99.0, 2700, u"php vendor/bin/phpunit --filter T"_s + QString::number(round), u"486M+"_s);
            add(agent, 0, 7500, u"/bin/zsh -c until curl -sf http://localhost:8080; do sleep 5; done"_s, u"2816K"_s);
            break;
        }
        case 6: { // a dev server listening over IPv4 and IPv6
            const qint64 npm = add(parent, 0, 50600, u"npm run dev"_s, u"68M"_s);
            const qint64 vite = add(npm, 0.1, 50590, u"node /Users/me/code/app/node_modules/.bin/vite --port 5173"_s, u"380M"_s);
            lsofLines << u"p"_s + QString::number(vite) << u"f24"_s << u"n127.0.0.1:"_s + QString::number(5000 + round % 1000)
                      << u"f25"_s << u"n[::1]:"_s + QString::number(5000 + round % 1000);
            break;
        }
        case 7: // build daemons idle for hours
            add(1, 0.2, 24000, u"/usr/bin/java -Xmx2g -cp gradle-launcher.jar org.gradle.launcher.daemon.bootstrap.GradleDaemon 8.7"_s, u"1462M"_s);
            add(1, 0.0, 24000, u"/usr/bin/java -cp kotlin.jar org.jetbrains.kotlin.daemon.KotlinCompileDaemon"_s, u"912M"_s);
            break;
        case 8: // a simulator
            add(parent, 2.1, 4000, u"/Library/Developer/PrivateFrameworks/CoreSimulator.framework/Resources/bin/launchd_sim /x/launchd_bootstrap.plist"_s, u"96M"_s);
            break;
        default: // plain system daemons
            add(1, 0.0, 440000, u"/usr/libexec/daemon"_s + QString::number(round % 97) + u" --flag"_s, u"12M-"_s);
            break;
        }
    }
    t.ps = psLines.join(u'\n') + u'\n';
    t.top = topLines.join(u'\n') + u'\n';
    t.lsof = lsofLines.join(u'\n') + u'\n';
    t.sysctl = u"17179869184\n10\n{ 14.21 12.87 11.02 }\ntotal = 10240.00M  used = 8806.50M  free = 1433.50M  (encrypted)\n"_s;
    t.df = u"Filesystem     1024-blocks      Used Available Capacity iused      ifree %iused  Mounted on\n"
           u"/dev/disk3s5     488245288 402345120  71234560    85% 2312345 712345600    0%   /System/Volumes/Data\n"_s;
    return t;
}

struct Outcome
{
    qsizetype processes = 0;
    qsizetype groups = 0;
    qsizetype findings = 0;
};

// What the app keeps from one reading to the next: the probe's memory of the command lines it
// parsed and grouped, and the overview's of those it ran the detectors on.
struct Memories
{
    CommandLineCache probe;
    CommandLineCache overview;
};

// One reading's diagnosis, as the probe and the overview do it. Not inlined, so that a profiler
// can single it out (valgrind --tool=callgrind --toggle-collect='*diagnose*').
[[gnu::noinline]] Outcome diagnose(const Texts &t, const QList<qint64> &swapHistory, Memories &memories)
{
    Records records;
    records.procs = parsePs(t.ps, memories.probe);
    const MemMap mem = parseTopMem(t.top);
    for (Proc &proc : records.procs)
        proc.mem = mem.value(proc.pid, 0);
    records.ports = parseLsof(t.lsof);
    records.stats = parseSysctl(t.sysctl);
    const DiskSpace disk = parseDf(t.df);
    records.stats.diskFree = disk.free;
    records.stats.diskTotal = disk.total;
    const Reading reading = assembleReading(std::move(records), memories.probe);
    benchmark::DoNotOptimize(verdict(reading.stats, reading.groups, macWords));
    const QList<Finding> findings = detect(reading.procs, reading.groups, reading.stats, swapHistory, memories.overview);
    return {.processes = reading.procs.size(), .groups = reading.groups.size(), .findings = findings.size()};
}

const QList<qint64> swapHistory{8LL << 30, 9LL << 30, 10LL << 30};

void count(benchmark::State &state, const Outcome &outcome)
{
    state.counters["processes"] = double(outcome.processes);
    state.counters["groups"] = double(outcome.groups);
    state.counters["findings"] = double(outcome.findings);
}

// The steady state: the same machine read again and again.
void BM_DiagnosisWarm(benchmark::State &state)
{
    const Texts t = syntheticMac();
    Memories memories;
    Outcome outcome = diagnose(t, swapHistory, memories);
    for (auto _ : state) {
        outcome = diagnose(t, swapHistory, memories);
        benchmark::DoNotOptimize(outcome);
    }
    count(state, outcome);
}
BENCHMARK(BM_DiagnosisWarm)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The first reading: every command line is new. Building the texts is not timed.
void BM_DiagnosisCold(benchmark::State &state)
{
    static qint64 generation = 0;
    Memories memories;
    Outcome outcome;
    for (auto _ : state) {
        state.PauseTiming();
        const Texts t = syntheticMac(++generation);
        state.ResumeTiming();
        outcome = diagnose(t, swapHistory, memories);
        benchmark::DoNotOptimize(outcome);
    }
    count(state, outcome);
}
BENCHMARK(BM_DiagnosisCold)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_Ps(benchmark::State &state)
{
    for (auto _ : state) {
        QProcess ps;
        ps.start(u"/bin/ps"_s, {u"-axo"_s, u"pid=,ppid=,%cpu=,etime=,args="_s});
        if (!ps.waitForFinished(10000)) {
            state.SkipWithError("/bin/ps did not run");
            break;
        }
        benchmark::DoNotOptimize(ps.readAllStandardOutput());
    }
}
BENCHMARK(BM_Ps)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Keeps the mean real time of each benchmark, in seconds, while printing as usual.
class Recorder final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds[run.run_name.function_name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    const auto ps = recorder.seconds.find("BM_Ps");
    const std::pair<const char *, const char *> runs[] = {{"BM_DiagnosisWarm", "warm"}, {"BM_DiagnosisCold", "cold"}};
    for (const auto &[name, label] : runs) {
        const auto diagnosis = recorder.seconds.find(name);
        if (diagnosis != recorder.seconds.end() && ps != recorder.seconds.end() && ps->second > 0)
            std::printf("ratio diagnosis/ps, %s: %.3f\n", label, diagnosis->second / ps->second);
    }
    benchmark::Shutdown();
    return 0;
}
