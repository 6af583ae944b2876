// The cost of the startup list against the tools it runs, with substitute tools in a temporary
// root so every machine measures the same work:
//
// - macOS path, 60 property lists: loading the list against the 60 `plutil` runs alone (the
//   list runs one `plutil` per file, one after the other, and should add little on top);
// - Linux, 40 autostart entries and 60 units: reading the entries and parsing the units'
//   listings and details against the four `systemctl` runs that produce them.
//
// Both are printed as ratios; the parsing step is also measured by Google Benchmark, and so is
// finding the items' processes in a large process table (goal: 60 items that do not run, the
// worst case, against 1000 processes in under 20 ms, a hundredth of a refresh).

#include "app/startup/autostart.h"
#include "app/startup/inventory.h"
#include "app/startup/systemd.h"
#include "bench/finish.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace zoradoza;

namespace {

constexpr int plistCount = 60;
constexpr int entryCount = 40;
constexpr int unitCount = 60;
constexpr int rounds = 5;

void write(const QString &path, const QByteArray &content, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    file.write(content);
    file.close();
    if (executable)
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

using bench::finish;

// Runs `program` with `args` to its end, as the runner does, and gives the seconds it took.
double timed(const QString &program, const QStringList &args)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(program, args);
    process.waitForFinished(-1);
    process.readAllStandardOutput();
    return timer.nsecsElapsed() / 1e9;
}

struct MacMachine
{
    QTemporaryDir root;
    QTemporaryDir home;

    MacMachine()
    {
        const QString r = root.path();
        write(r + QStringLiteral("/usr/bin/id"), "#!/bin/sh\necho 501\n", true);
        write(r + QStringLiteral("/bin/launchctl"), "#!/bin/sh\nexit 0\n", true);
        write(r + QStringLiteral("/bin/ps"), "#!/bin/sh\necho '    1     0   0.0  2-00:00:00 /sbin/launchd'\n", true);
        write(r + QStringLiteral("/usr/bin/plutil"), "#!/bin/sh\neval last=\\${$#}\ncat \"$last\"\n", true);
        for (int i = 0; i < plistCount; ++i) {
            const QString label = QStringLiteral("com.vendor%1.agent").arg(i);
            const QString dir = i % 3 == 0 ? home.path() + QStringLiteral("/Library/LaunchAgents")
                                           : r + (i % 3 == 1 ? QStringLiteral("/Library/LaunchAgents") : QStringLiteral("/Library/LaunchDaemons"));
            write(dir + u'/' + label + QStringLiteral(".plist"),
                  QStringLiteral(R"({"Label":"%1","ProgramArguments":["/opt/vendor%2/bin/agent","--serve"],"RunAtLoad":true})")
                      .arg(label)
                      .arg(i)
                      .toUtf8());
        }
    }

    StartupEnv env() const { return {.runner = Runner(root.path()), .home = home.path(), .platform = Platform::Mac}; }

    // The plutil runs alone: one per file, one after the other.
    double plutilRuns() const
    {
        double seconds = 0;
        for (const QString &dir : launchDirs(home.path(), root.path())) {
            for (const QFileInfo &file : QDir(dir).entryInfoList({QStringLiteral("*.plist")}, QDir::Files))
                seconds += timed(root.path() + QStringLiteral("/usr/bin/plutil"),
                                 {QStringLiteral("-convert"), QStringLiteral("json"), QStringLiteral("-o"), QStringLiteral("-"),
                                  file.filePath()});
        }
        return seconds;
    }
};

struct LinuxMachine
{
    QTemporaryDir root;
    QTemporaryDir config;
    XdgConfig xdg;
    QString userList;
    QString systemList;
    QString userShow;
    QString systemShow;

    LinuxMachine()
    {
        xdg = {.configHome = config.path() + QStringLiteral("/home"), .configDirs = {config.path() + QStringLiteral("/etc")}};
        for (int i = 0; i < entryCount; ++i) {
            const QString dir = (i % 2 ? xdg.configHome : xdg.configDirs[0]) + QStringLiteral("/autostart/");
            write(dir + QStringLiteral("app%1.desktop").arg(i),
                  QStringLiteral("[Desktop Entry]\nType=Application\nName=App %1\nName[it]=Programma %1\nExec=/opt/app%1/bin/app --tray %U\n"
                                 "Icon=app%1\nX-GNOME-Autostart-enabled=true\nComment=Starts app %1 in the tray\n")
                      .arg(i)
                      .toUtf8());
        }
        for (int i = 0; i < unitCount; ++i) {
            QString &list = i % 2 ? userList : systemList;
            QString &show = i % 2 ? userShow : systemShow;
            const QString unit = QStringLiteral("vendor%1.service").arg(i);
            list += unit + QStringLiteral("   enabled enabled\n");
            show += QStringLiteral("Id=%1\nDescription=Vendor %2 daemon\nFragmentPath=/etc/systemd/system/%1\n"
                                   "ExecStart={ path=/opt/vendor%2/bin/daemon ; argv[]=/opt/vendor%2/bin/daemon --serve ; ignore_errors=no }\n"
                                   "MainPID=%3\nUnitFileState=enabled\nMemoryCurrent=%4\n\n")
                        .arg(unit)
                        .arg(i)
                        .arg(i % 4 ? 0 : 1000 + i)
                        .arg(1048576 * (i + 1));
        }
        const QString r = root.path();
        write(r + QStringLiteral("/user-list.txt"), userList.toUtf8());
        write(r + QStringLiteral("/system-list.txt"), systemList.toUtf8());
        write(r + QStringLiteral("/user-show.txt"), userShow.toUtf8());
        write(r + QStringLiteral("/system-show.txt"), systemShow.toUtf8());
        write(r + QStringLiteral("/calls"), "");
        write(r + QStringLiteral("/usr/bin/systemctl"),
              QStringLiteral("#!/bin/sh\necho x >> '%1/calls'\n"
                             "case \"$*\" in\n"
                             "'--user list-unit-files'*) cat '%1/user-list.txt' ;;\n"
                             "'list-unit-files'*) cat '%1/system-list.txt' ;;\n"
                             "'--user show'*) cat '%1/user-show.txt' ;;\n"
                             "'show'*) cat '%1/system-show.txt' ;;\n"
                             "esac\n")
                  .arg(r)
                  .toUtf8(),
              true);
    }

    StartupEnv env() const { return {.runner = Runner(root.path()), .platform = Platform::Linux, .xdg = xdg}; }

    int systemctlRuns() const
    {
        QFile calls(root.path() + QStringLiteral("/calls"));
        calls.open(QIODevice::ReadOnly);
        return int(calls.readAll().count('\n'));
    }

    // The four systemctl runs alone.
    double systemctlTime() const
    {
        const QString tool = root.path() + QStringLiteral("/usr/bin/systemctl");
        return timed(tool, {QStringLiteral("--user"), QStringLiteral("list-unit-files")})
            + timed(tool, {QStringLiteral("list-unit-files")}) + timed(tool, {QStringLiteral("--user"), QStringLiteral("show")})
            + timed(tool, {QStringLiteral("show")});
    }

    // What the list adds on top of the runs: the entries read and the runs' output parsed.
    double parsing() const
    {
        QElapsedTimer timer;
        timer.start();
        QList<StartupItem> items = readAutostart(xdg, {});
        parseUnitFiles(userList);
        parseUnitFiles(systemList);
        items += unitItems(parseUnitDetails(userShow), false);
        items += unitItems(parseUnitDetails(systemShow), true);
        benchmark::DoNotOptimize(items);
        return timer.nsecsElapsed() / 1e9;
    }
};

double best(const std::function<double()> &measure)
{
    double lowest = measure();
    for (int i = 1; i < rounds; ++i)
        lowest = std::min(lowest, measure());
    return lowest;
}

void BM_LinuxEntriesAndUnits(benchmark::State &state)
{
    const LinuxMachine machine;
    for (auto _ : state)
        benchmark::DoNotOptimize(machine.parsing());
}
BENCHMARK(BM_LinuxEntriesAndUnits)->Unit(benchmark::kMicrosecond);

// Items started through shells and interpreters, none of them running, against a table of
// shells, scripts and plain programs: every item looks at every process.
void BM_FindingItemsInTheProcessTable(benchmark::State &state)
{
    QList<Proc> procs;
    for (int i = 0; i < 1000; ++i) {
        const QString args = i % 4 == 0   ? QStringLiteral("/bin/sh -c /opt/tool%1/run --flag; echo done").arg(i)
                             : i % 4 == 1 ? QStringLiteral("/usr/bin/python3 -u /usr/lib/app%1/main.py --serve").arg(i)
                             : i % 4 == 2 ? QStringLiteral("/usr/bin/env LANG=C /opt/vendor%1/bin/daemon").arg(i)
                                          : QStringLiteral("/usr/lib/program%1 --type=renderer --lang=it").arg(i);
        procs.append({.pid = i + 2, .ppid = 1, .args = args});
    }
    QList<StartupItem> items;
    for (int i = 0; i < 60; ++i) {
        const QStringList argv = i % 2 == 0 ? QStringList{QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("exec /opt/absent%1/run").arg(i)}
                                            : QStringList{QStringLiteral("python3"), QStringLiteral("/opt/absent%1/agent.py").arg(i)};
        items.append({.label = QStringLiteral("item%1").arg(i), .program = argv[0], .arguments = argv});
    }
    for (auto _ : state) {
        QList<StartupItem> copy = items;
        attachUsage(copy, {}, procs);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_FindingItemsInTheProcessTable)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    const MacMachine mac;
    const double load = best([&] {
        QElapsedTimer timer;
        timer.start();
        const QList<StartupItem> items = finish(loadStartup(mac.env()));
        if (items.size() != plistCount)
            std::abort();
        return timer.nsecsElapsed() / 1e9;
    });
    const double plutil = best([&] { return mac.plutilRuns(); });
    std::printf("macOS, %d property lists: list %.1f ms, plutil runs alone %.1f ms, ratio %.3f (goal <= 1.10)\n", plistCount,
                load * 1000, plutil * 1000, load / plutil);

    const LinuxMachine linuxMachine;
    const QList<StartupItem> items = finish(loadStartup(linuxMachine.env()));
    const int runs = linuxMachine.systemctlRuns();
    const double parsing = best([&] { return linuxMachine.parsing(); });
    const double systemctl = best([&] { return linuxMachine.systemctlTime(); });
    std::printf("Linux, %d autostart entries and %d units: %lld items, %d systemctl runs (goal <= 4); reading and parsing %.3f ms, "
                "systemctl runs %.1f ms, ratio %.4f (goal <= 0.10)\n",
                entryCount, unitCount, static_cast<long long>(items.size()), runs, parsing * 1000, systemctl * 1000,
                parsing / systemctl);
    return 0;
}
