#include "app/platform/error.h"
#include "app/platform/runner.h"
#include "app/reading/livemem.h"
#include "app/reading/system.h"

#include <QDateTime>

#include <exception>

namespace zoradoza {

namespace {

// Waits for every command; the first start error (in command order) fails the probe only once
// all of them have finished, so no child is left running behind a failed reading.
QCoro::Task<std::array<ToolResult, 4>> runAll(std::array<QCoro::Task<ToolResult>, 4> tasks)
{
    std::array<ToolResult, 4> results;
    std::exception_ptr failure;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        try {
            results[i] = co_await std::move(tasks[i]);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return results;
}

class MacProbe final : public Probe
{
public:
    QCoro::Task<ReadingPtr> read() override
    {
        co_return std::make_shared<const Reading>(co_await probe());
    }
};

} // namespace

QCoro::Task<Reading> probe()
{
    co_await LiveMem::start();
    // Tasks start eagerly: the four tools run at the same time. (GCC 12 cannot take a braced
    // list inside a co_await expression, hence the named array.)
    std::array<QCoro::Task<ToolResult>, 4> tasks{
        run(QStringLiteral("/bin/ps"), {QStringLiteral("-axo"), QStringLiteral("pid=,ppid=,%cpu=,etime=,args=")}),
        run(QStringLiteral("/usr/sbin/sysctl"),
            {QStringLiteral("-n"), QStringLiteral("hw.memsize"), QStringLiteral("hw.ncpu"),
             QStringLiteral("vm.loadavg"), QStringLiteral("vm.swapusage")}),
        run(QStringLiteral("/bin/df"), {QStringLiteral("-k"), QStringLiteral("/System/Volumes/Data")}),
        run(QStringLiteral("/usr/sbin/lsof"),
            {QStringLiteral("-nP"), QStringLiteral("-iTCP"), QStringLiteral("-sTCP:LISTEN"), QStringLiteral("-Fpn")}),
    };
    auto results = co_await runAll(std::move(tasks));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    Reading reading;
    reading.procs = parsePs(results[0].out);
    const MemMap &latest = LiveMem::latest();
    for (Proc &proc : reading.procs) {
        proc.mem = latest.value(proc.pid, 0);
        proc.started = now - proc.elapsed * 1000;
    }
    reading.groups = groupByApp(reading.procs);
    const PortMap ports = parseLsof(results[3].out);
    for (Group &group : reading.groups) {
        for (const qint64 pid : std::as_const(group.pids)) {
            const auto it = ports.constFind(pid);
            if (it != ports.constEnd())
                group.ports.insert(it->cbegin(), it->cend());
        }
    }
    reading.stats = parseStats(results[1].out, results[2].out);
    co_return reading;
}

std::unique_ptr<Probe> makeMacProbe()
{
    return std::make_unique<MacProbe>();
}

} // namespace zoradoza
