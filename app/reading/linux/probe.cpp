#include "app/reading/linux/probe.h"

#include "app/reading/assembly.h"
#include "app/reading/linux/appunits.h"
#include "app/reading/linux/procreader.h"

#include <QCoro/QCoroTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace zoradoza {

namespace {

// How long the first reading waits after its baseline sample, so that it already carries a
// recent processor share instead of zeros.
constexpr std::chrono::milliseconds baselineWait{1000};

class LinuxProbe final : public Probe
{
public:
    LinuxProbe(const QString &procRoot, const QString &home, const QString &sysRoot, std::shared_ptr<ContainerView> containers)
        : m_state(std::make_shared<State>(procRoot, home, sysRoot, std::move(containers)))
    {
    }

    QCoro::Task<ReadingPtr> read() override
    {
        // The state outlives this probe for as long as a read is still waiting.
        const std::shared_ptr<State> state = m_state;
        if (!state->readyAt) {
            state->reader.read();
            state->readyAt = std::chrono::steady_clock::now() + baselineWait;
        }
        // Every read that starts during the wait waits too: a difference over a few
        // milliseconds would give noise, not a share.
        const auto left = *state->readyAt - std::chrono::steady_clock::now();
        if (left > std::chrono::steady_clock::duration::zero())
            co_await QCoro::sleepFor(left);
        Reading reading = assembleReading(state->reader.read(), state->memory, state->containers.get());
        state->units.attach(reading.groups);
        co_return std::make_shared<const Reading>(std::move(reading));
    }

private:
    struct State
    {
        State(const QString &procRoot, const QString &home, const QString &sysRoot, std::shared_ptr<ContainerView> view)
            : reader(procRoot, home, sysRoot)
            , units(procRoot, reader.sysRoot())
            , containers(std::move(view))
        {
        }
        ProcReader reader;
        AppUnits units;
        std::optional<std::chrono::steady_clock::time_point> readyAt;
        CommandLineCache memory;
        std::shared_ptr<ContainerView> containers;
    };
    std::shared_ptr<State> m_state;
};

} // namespace

std::unique_ptr<Probe> makeLinuxProbe(const QString &procRoot, const QString &home,
                                      std::shared_ptr<ContainerView> containers, const QString &sysRoot)
{
    return std::make_unique<LinuxProbe>(procRoot, home, sysRoot, std::move(containers));
}

} // namespace zoradoza
