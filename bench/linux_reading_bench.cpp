// Cost of one native Linux reading against running the tools the macOS path would run for
// the same records, first on the machine as it is, then with sleeping processes added until it
// runs PROCESSES (default 2000) of them:
//
//   linux_reading_bench [PROCESSES]
//
// For each machine it prints the cost of one reading per process and
// "ratio reading/(ps+lsof+df): X", both taken in the same run; the goal with 2,000 processes is
// 0.12 or less. The added processes are ended before the program exits.

#include "app/reading/assembly.h"
#include "app/reading/linux/procreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>
#include <vector>

#include <dirent.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

using namespace zoradoza;

namespace {

constexpr int reads = 100;
// Each tool is run this many times and its median taken: one run of lsof varies by a third.
constexpr int toolRuns = 5;

double cpuMs(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

int runningProcesses()
{
    int count = 0;
    DIR *dir = ::opendir("/proc");
    if (!dir)
        return 0;
    while (const dirent *entry = ::readdir(dir))
        count += entry->d_name[0] >= '1' && entry->d_name[0] <= '9';
    ::closedir(dir);
    return count;
}

// Sleeping processes that live until this object goes, as a developer's machine keeps editors,
// language servers and containers around.
class Sleepers
{
public:
    explicit Sleepers(int count)
    {
        const QByteArray sleep = QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("sleep")));
        char infinity[] = "infinity";
        std::vector<char> path(sleep.begin(), sleep.end());
        path.push_back('\0');
        char *argv[] = {path.data(), infinity, nullptr};
        for (int i = 0; i < count; ++i) {
            pid_t pid = 0;
            if (::posix_spawn(&pid, path.data(), nullptr, nullptr, argv, environ) != 0)
                break;
            m_pids.push_back(pid);
        }
    }
    ~Sleepers()
    {
        for (const pid_t pid : m_pids)
            ::kill(pid, SIGTERM);
        for (const pid_t pid : m_pids)
            ::waitpid(pid, nullptr, 0);
    }
    Sleepers(const Sleepers &) = delete;
    Sleepers &operator=(const Sleepers &) = delete;

    std::size_t size() const { return m_pids.size(); }

private:
    std::vector<pid_t> m_pids;
};

// Runs `name` found in PATH `toolRuns` times and gives the median wall time in milliseconds;
// none when it is missing.
std::optional<double> timeTool(const QString &name, const QStringList &args)
{
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        return std::nullopt;
    std::vector<double> times;
    for (int run = 0; run < toolRuns; ++run) {
        QProcess process;
        QElapsedTimer timer;
        timer.start();
        process.start(path, args);
        if (!process.waitForStarted() || !process.waitForFinished(60000))
            return std::nullopt;
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::nth_element(times.begin(), times.begin() + toolRuns / 2, times.end());
    return times[toolRuns / 2];
}

// One machine: the readings as the probe builds them, then the tools, in the same run.
void measure(const char *machine)
{
    // A reader of its own, as the app starts one: the first readings fill what it remembers.
    ProcReader reader(QStringLiteral("/proc"), QDir::homePath());
    CommandLineCache memory;
    for (int i = 0; i < 10; ++i)
        assembleReading(reader.read(), memory);
    const double cpuBefore = cpuMs(RUSAGE_SELF);
    QElapsedTimer timer;
    timer.start();
    qsizetype procs = 0;
    for (int i = 0; i < reads; ++i)
        procs = assembleReading(reader.read(), memory).procs.size();
    const double wallMs = timer.nsecsElapsed() / 1e6 / reads;
    const double readingCpuMs = (cpuMs(RUSAGE_SELF) - cpuBefore) / reads;
    std::printf("%s: %lld processes\n", machine, static_cast<long long>(procs));
    std::printf("  reading: %.3f ms wall, %.3f ms cpu (%d readings, %d full fd scans)\n", wallMs, readingCpuMs,
                reads, reader.fdScans());
    std::printf("  per process: %.2f us wall, %.2f us cpu\n", wallMs * 1e3 / double(procs),
                readingCpuMs * 1e3 / double(procs));
    // The monitor loop reads every two seconds.
    std::printf("  reading every 2 s: %.3f %% of one core\n", readingCpuMs / 2000 * 100);

    const struct
    {
        QString name;
        const char *package;
        QStringList args;
    } tools[] = {
        {QStringLiteral("ps"), "procps", {QStringLiteral("-axo"), QStringLiteral("pid=,ppid=,%cpu=,etime=,args=")}},
        {QStringLiteral("lsof"), "lsof", {QStringLiteral("-nP"), QStringLiteral("-iTCP"), QStringLiteral("-sTCP:LISTEN"), QStringLiteral("-Fpn")}},
        {QStringLiteral("df"), "coreutils", {QStringLiteral("-k")}},
    };
    double toolsMs = 0;
    QStringList timed;
    for (const auto &tool : tools) {
        const auto ms = timeTool(tool.name, tool.args);
        if (!ms) {
            std::printf("  %s: missing (install it with: apt-get install %s)\n", qPrintable(tool.name), tool.package);
            continue;
        }
        std::printf("  %s: %.3f ms wall (median of %d)\n", qPrintable(tool.name), *ms, toolRuns);
        toolsMs += *ms;
        timed.append(tool.name);
    }
    if (toolsMs > 0)
        std::printf("  ratio reading/(%s): %.4f\n", qPrintable(timed.join(u'+')), wallMs / toolsMs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int target = argc > 1 ? std::max(0, QByteArray(argv[1]).toInt()) : 2000;
    measure("machine as it is");
    const int missing = target - runningProcesses();
    if (missing <= 0)
        return 0;
    const Sleepers sleepers(missing);
    std::printf("(%zu sleeping processes added)\n", sleepers.size());
    measure("with the sleeping processes");
    return 0;
}
