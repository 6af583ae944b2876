// Cost of one native Linux reading against running the tools the macOS path would run for
// the same records. Prints "ratio reading/(ps+lsof+df): X"; the goal is 0.15 or less.

#include "app/reading/assembly.h"
#include "app/reading/linux/procreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>
#include <optional>

using namespace zoradoza;

namespace {

constexpr int reads = 100;
// The monitor loop reads every two seconds.
constexpr double periodMs = 2000;

double cpuMs(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

struct ToolTime
{
    double wallMs = 0;
    double cpuMs = 0;
};

// Runs `name` found in PATH once, waits for it to exit and times it; none when it is missing.
std::optional<ToolTime> timeTool(const QString &name, const QStringList &args)
{
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        return std::nullopt;
    QProcess process;
    const double cpuBefore = cpuMs(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    process.start(path, args);
    if (!process.waitForStarted() || !process.waitForFinished(60000))
        return std::nullopt;
    return ToolTime{.wallMs = timer.nsecsElapsed() / 1e6, .cpuMs = cpuMs(RUSAGE_CHILDREN) - cpuBefore};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    // A reading as the probe builds it: the reader's records, grouped with what is remembered.
    ProcReader reader(QStringLiteral("/proc"), QDir::homePath());
    ProcessMemory memory;
    // The first reading scans every fd for socket owners; later ones reuse what it found.
    assembleReading(reader.read(), memory);
    assembleReading(reader.read(), memory);
    const double cpuBefore = cpuMs(RUSAGE_SELF);
    QElapsedTimer timer;
    timer.start();
    qsizetype procs = 0;
    for (int i = 0; i < reads; ++i)
        procs = assembleReading(reader.read(), memory).procs.size();
    const double readingMs = timer.nsecsElapsed() / 1e6 / reads;
    const double readingCpuMs = (cpuMs(RUSAGE_SELF) - cpuBefore) / reads;
    std::printf("reading: %.3f ms wall, %.3f ms cpu per reading of %lld processes (%d readings, %d full fd scans)\n",
                readingMs, readingCpuMs, static_cast<long long>(procs), reads, reader.fdScans());
    std::printf("reading every 2 s: %.3f %% of one core\n", readingCpuMs / periodMs * 100);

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
        const auto time = timeTool(tool.name, tool.args);
        if (!time) {
            std::printf("%s: missing (install it with: apt-get install %s)\n", qPrintable(tool.name), tool.package);
            continue;
        }
        std::printf("%s: %.3f ms wall, %.3f ms cpu\n", qPrintable(tool.name), time->wallMs, time->cpuMs);
        toolsMs += time->wallMs;
        timed.append(tool.name);
    }
    if (toolsMs > 0)
        std::printf("ratio reading/(%s): %.4f\n", qPrintable(timed.join(u'+')), readingMs / toolsMs);
    return 0;
}
