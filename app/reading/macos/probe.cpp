#include "app/reading/macos/probe.h"

#include "app/platform/toolpaths.h"
#include "app/reading/assembly.h"
#include "app/reading/macos/livemem.h"
#include "app/reading/parsers/parsers.h"
#include "app/reading/macos/waiting.h"
#include "app/reading/tools.h"

#include <array>
#include <exception>

namespace zoradoza {

namespace {

// Waits for `task`; its failure is kept in `failure` instead of thrown, so that a failed
// reading still waits for every tool and leaves no child running behind it.
template <typename T>
QCoro::Task<T> settle(QCoro::Task<T> task, std::exception_ptr &failure)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
        co_return T{};
    }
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
        // Tasks start eagerly: the four tools run at the same time. The first failure in this
        // order fails the reading once all of them have finished.
        std::array<std::exception_ptr, 4> failures;
        auto ps = settle(listProcesses(runner, &state->memory), failures[0]);
        auto sysctl = settle(runner.run(tool::sysctl,
                                        {QStringLiteral("-n"), QStringLiteral("hw.memsize"), QStringLiteral("hw.ncpu"),
                                         QStringLiteral("vm.loadavg"), QStringLiteral("vm.swapusage")}),
                             failures[1]);
        auto df = settle(dataVolumeSpace(runner), failures[2]);
        auto lsof = settle(runner.run(tool::lsof, {QStringLiteral("-nP"), QStringLiteral("-iTCP"),
                                                                         QStringLiteral("-sTCP:LISTEN"), QStringLiteral("-Fpn")}),
                           failures[3]);
        // What the system says of heat and memory pressure is read beside them; a Mac whose
        // tools do not give it reads without, so their failures are dropped.
        std::array<std::exception_ptr, 2> optional;
        auto pmset = settle(runner.run(tool::pmset, {QStringLiteral("-g"), QStringLiteral("therm")}),
                            optional[0]);
        auto level = settle(runner.run(tool::sysctl, {QStringLiteral("kern.memorystatus_vm_pressure_level")}),
                            optional[1]);
        Records records;
        records.procs = co_await std::move(ps);
        const ToolResult sysctlResult = co_await std::move(sysctl);
        const DiskSpace disk = co_await std::move(df);
        const ToolResult lsofResult = co_await std::move(lsof);
        const ToolResult pmsetResult = co_await std::move(pmset);
        const ToolResult levelResult = co_await std::move(level);
        for (const std::exception_ptr &failure : failures) {
            if (failure)
                std::rethrow_exception(failure);
        }
        const MemMap &latest = state->liveMem->latest();
        for (Proc &proc : records.procs)
            proc.mem = latest.value(proc.pid, 0);
        records.ports = parseLsof(lsofResult.out);
        records.stats = parseSysctl(sysctlResult.out);
        records.stats.diskFree = disk.free;
        records.stats.diskTotal = disk.total;
        records.stats.heat.speedLimit = parsePmsetTherm(pmsetResult.out);
        records.stats.pressure.memoryLevel = parsePressureLevel(levelResult.out);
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
        CommandLineCache memory;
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
