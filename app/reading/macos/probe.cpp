#include "app/reading/macos/probe.h"

#include "app/reading/assembly.h"
#include "app/reading/macos/livemem.h"
#include "app/reading/macos/parsers.h"

#include <QDateTime>

#include <array>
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

// `task`, noting in `finishedAt` the wall-clock time at which it finished.
QCoro::Task<ToolResult> stamped(QCoro::Task<ToolResult> task, qint64 &finishedAt)
{
    ToolResult result = co_await std::move(task);
    finishedAt = QDateTime::currentMSecsSinceEpoch();
    co_return result;
}

class MacProbe final : public Probe
{
public:
    MacProbe(Runner runner, std::shared_ptr<LiveMem> liveMem, std::shared_ptr<ContainerView> containers)
        : m_state(std::make_shared<State>(runner, std::move(liveMem), std::move(containers)))
    {
    }

    QCoro::Task<ReadingPtr> read() override
    {
        // The state outlives this probe for as long as a read is still waiting.
        const std::shared_ptr<State> state = m_state;
        const Runner &runner = state->runner;
        co_await state->liveMem->start();
        qint64 psFinished = 0;
        // Tasks start eagerly: the four tools run at the same time. (GCC 12 cannot take a braced
        // list inside a co_await expression, hence the named array.)
        std::array<QCoro::Task<ToolResult>, 4> tasks{
            stamped(runner.run(QStringLiteral("/bin/ps"),
                               {QStringLiteral("-axo"), QStringLiteral("pid=,ppid=,%cpu=,etime=,args=")}),
                    psFinished),
            runner.run(QStringLiteral("/usr/sbin/sysctl"),
                       {QStringLiteral("-n"), QStringLiteral("hw.memsize"), QStringLiteral("hw.ncpu"),
                        QStringLiteral("vm.loadavg"), QStringLiteral("vm.swapusage")}),
            runner.run(QStringLiteral("/bin/df"), {QStringLiteral("-k"), QStringLiteral("/System/Volumes/Data")}),
            runner.run(QStringLiteral("/usr/sbin/lsof"), {QStringLiteral("-nP"), QStringLiteral("-iTCP"),
                                                          QStringLiteral("-sTCP:LISTEN"), QStringLiteral("-Fpn")}),
        };
        const auto results = co_await runAll(std::move(tasks));
        Records records;
        records.procs = parsePs(results[0].out, state->memory);
        const MemMap &latest = state->liveMem->latest();
        for (Proc &proc : records.procs) {
            proc.mem = latest.value(proc.pid, 0);
            // ps measured the elapsed time while it ran, not when the slowest of the four tools
            // (often lsof) finished; the time ps finished is the nearest to it that is known.
            proc.started = psFinished - proc.elapsed * 1000;
        }
        records.ports = parseLsof(results[3].out);
        records.stats = parseStats(results[1].out, results[2].out);
        co_return std::make_shared<const Reading>(assembleReading(std::move(records), state->memory, state->containers.get()));
    }

private:
    struct State
    {
        State(const Runner &tools, std::shared_ptr<LiveMem> sampler, std::shared_ptr<ContainerView> view)
            : runner(tools)
            , liveMem(sampler ? std::move(sampler) : std::make_shared<LiveMem>(tools))
            , containers(std::move(view))
        {
        }
        Runner runner;
        std::shared_ptr<LiveMem> liveMem;
        ProcessMemory memory;
        std::shared_ptr<ContainerView> containers;
    };
    std::shared_ptr<State> m_state;
};

} // namespace

std::unique_ptr<Probe> makeMacProbe(Runner runner, std::shared_ptr<LiveMem> liveMem,
                                    std::shared_ptr<ContainerView> containers)
{
    return std::make_unique<MacProbe>(std::move(runner), std::move(liveMem), std::move(containers));
}

} // namespace zoradoza
